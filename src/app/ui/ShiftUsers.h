#pragma once

#include "stdforms/StdForm.h"

class QCheckBox;

namespace personel {

// `TFShiftUsers` "Shift Kullanıcıları": every row of USER with its department's name and whether it
// is a shift user ("Var"/"Yok"). New rows are shift users of level 0 allowed into the program.
class TFShiftUsers : public StdForm
{
    Q_OBJECT
public:
    explicit TFShiftUsers(AppContext& app, QWidget* parent = nullptr);

    QCheckBox* shiftBox() const { return m_shift; }

private:
    QCheckBox* m_shift = nullptr;
    bool m_placed = false;
};

} // namespace personel
