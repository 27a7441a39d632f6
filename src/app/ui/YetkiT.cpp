/*
 * Extends the rights editor of TFYetkiTDev: the rights grid takes whole selections, and one more
 * command on its bar opens the user screen modally.
 */
#include "YetkiT.h"

#include "RightsGrid.h"
#include "UserScreens.h"

namespace personel {

TFYetkiT::TFYetkiT(AppContext& app, QWidget* parent) : TFYetkiTDev(app, parent)
{
    setObjectName(QStringLiteral("TFYetkiT"));
    m_rightsGrid->setWholeSelection(true);
    addCommand(rightsBar(), QStringLiteral("AKullaniciTanimlari"),
               QString::fromUtf8("Kullanıcı Tanımları Formu"), [this] { openUsers(); });
}

int TFYetkiT::openUsers()
{
    // Opens TFUser by its registry name as a modal child of this form and returns the helper's
    // result.
    return openScreenModal(m_app, this, QStringLiteral("TFUser"), 0);
}

} // namespace personel
