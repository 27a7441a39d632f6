#pragma once

#include "UserDevP.h"

namespace personel {

// `TFUser` "Kullanıcı Tanımları": the user screen of the rights editor, with the branches the user
// works in, his default branch and store. Only users of level 5 or more may use it; the screen
// itself refuses the others, whoever opened it.
class TFUser : public TFUserDevP
{
    Q_OBJECT
public:
    explicit TFUser(AppContext& app, QWidget* parent = nullptr);

    bool refused() const { return m_refused; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_refused = false;
    bool m_told = false;
};

} // namespace personel
