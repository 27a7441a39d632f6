#pragma once

#include "CodeTableForm.h"

namespace personel {

// `TFKonfig`: the program's own settings rows (PROGNAME 'REDAZ') on the code-table browser, with
// whatever condition the caller adds. Closing it empties the settings cache, so the program reads
// the edited values again.
class KonfigForm : public CodeTableForm
{
    Q_OBJECT
public:
    explicit KonfigForm(AppContext& app, QWidget* parent = nullptr);
    ~KonfigForm() override;

    // The caller's part only; the program-key condition always stays in front of it.
    QString mainFilter() const override { return m_callerFilter; }
    void setMainFilter(const QString& filter) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QString m_callerFilter;
};

} // namespace personel
