#pragma once

#include "UserGrupDev.h"

namespace personel {

// `TFUserGrup` "Grup Tanımları": the group screen of `TFUser`. It adds every screen listed in
// Users.Cfg to the group ("Tüm Modülleri Ekle") and grants or takes all rights of the selected row.
class TFUserGrup : public TFUserGrupDev
{
    Q_OBJECT
public:
    explicit TFUserGrup(AppContext& app, QWidget* parent = nullptr);

    bool addAllModules();
    bool setSelectedRights(bool granted);
};

} // namespace personel
