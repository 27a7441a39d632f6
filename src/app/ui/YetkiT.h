#pragma once

#include "YetkiTDev.h"

namespace personel {

// `TFYetkiT` "Yetki Tanımlama": the rights editor of the code-table screens. Beside the commands of
// `TFYetkiTDev` it opens the user screen `TFUser`, and a click on a right inside a selection of
// several rows turns that right over in all of them.
class TFYetkiT : public TFYetkiTDev
{
    Q_OBJECT
public:
    explicit TFYetkiT(AppContext& app, QWidget* parent = nullptr);

    int openUsers();
};

} // namespace personel
