#pragma once

#include "stdforms/StdForm.h"

#include <functional>

class QToolBar;

namespace personel {

class RightsGrid;
class UserAdmin;

// `TFUserGrupDev` "Grup Tanımları": the groups of USER with their rights rows (USERD of the group's
// code) on the detail page, and "Modülleri Ekle" that gives the group a row for every screen of
// FORMLAR it has none for yet.
class TFUserGrupDev : public StdForm
{
    Q_OBJECT
public:
    explicit TFUserGrupDev(AppContext& app, QWidget* parent = nullptr);

    QToolBar* commandBar() const { return m_bar; }
    RightsGrid* rightsGrid() const { return m_rightsGrid; }
    // The code of the current group; empty when none.
    QString groupCode() const;

    bool addModules();
    // Reads the current group's rights rows into the detail page.
    void showRights();

protected:
    // Runs a change of the current group's rights rows, shows its error, and reads the rows again.
    bool changeGroupRights(const std::function<void(UserAdmin&, const QString& group)>& change);

    QToolBar* m_bar = nullptr;
    RightsGrid* m_rightsGrid = nullptr;
};

} // namespace personel
