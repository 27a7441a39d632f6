#pragma once

#include "StdForm.h"

namespace personel {

// `TFConfig`: the settings rows of CONFIG. Closing it empties the settings cache, so the program
// reads the edited values again.
class ConfigForm : public StdForm
{
    Q_OBJECT
public:
    explicit ConfigForm(AppContext& app, QWidget* parent = nullptr);
    ~ConfigForm() override;

    QLabel* databaseLabel() const { return m_database; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_database = nullptr;
};

} // namespace personel
