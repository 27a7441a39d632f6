/*
 * Adds three commands to the command bar inherited from `TFUserGrupDev`. One adds every module to
 * the group through `UserAdmin`. The other two grant or take all rights of the current rights row
 * through the shared `RightsGrid`.
 */
#include "UserGrup.h"

#include "RightsGrid.h"
#include "UserScreens.h"
#include "core/Errors.h"
#include "services/DDSet.h"
#include "services/Services.h"
#include "services/UserAdmin.h"
#include "stdforms/AppContext.h"

#include <QTableView>

namespace personel {

TFUserGrup::TFUserGrup(AppContext& app, QWidget* parent) : TFUserGrupDev(app, parent)
{
    const auto u8 = [](const char* text) { return QString::fromUtf8(text); };
    setObjectName(QStringLiteral("TFUserGrup"));
    addCommand(m_bar, QStringLiteral("ATumModulleriEkle"), u8("Tüm Modülleri Ekle"),
               [this] { addAllModules(); });
    addCommand(m_bar, QStringLiteral("ATumYetkileriVer"), u8("Seçili Satıdaki Tüm  Yetkileri Ver"),
               [this] { setSelectedRights(true); });
    addCommand(m_bar, QStringLiteral("ATumYetkileriKaldir"), u8("Seçili Satıdaki Tüm Yetkileri Kaldır"),
               [this] { setSelectedRights(false); });
}

bool TFUserGrup::addAllModules()
{
    // Goes through `changeGroupRights`, so errors and the rights refresh are handled there.
    return changeGroupRights([](UserAdmin& admin, const QString& group) { admin.addAllModules(group); });
}

bool TFUserGrup::setSelectedRights(bool granted)
{
    // Uses the same gate as clicks on the grid. Nothing changes while the rights are closed or
    // empty, or while `allowed` refuses.
    if (!detail().isOpen() || detail().isEmpty() || (m_rightsGrid->allowed && !m_rightsGrid->allowed()))
        return false;
    auto* view = findChild<QTableView*>(QStringLiteral("DBD"));
    // Uses the view's current row and falls back to the dataset's. std::max turns a -1 into row 0,
    // which exists because the dataset was just checked to be non-empty.
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : detail().currentRow();
    return m_rightsGrid->setRights(std::max(0, row), granted);
}

} // namespace personel
