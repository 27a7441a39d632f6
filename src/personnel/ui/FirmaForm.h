#pragma once

#include "stdforms/StdForm.h"

namespace personel {

// The company cards ("Firma", F2): the companies the user may see, the card in its eight groups.
class FirmaForm : public StdForm
{
    Q_OBJECT
public:
    explicit FirmaForm(AppContext& app, QWidget* parent = nullptr);

    QAction* consolidationCommand() const { return m_consolidate; }
    // Starts consolidation for the current company; false when refused.
    bool startConsolidation();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QAction* m_consolidate = nullptr;
    bool m_remote = false;
};

} // namespace personel
