/*
 * Builds the full user screen and shuts it for sessions below level 5. The constructor filters
 * every row out and allows no kind of update. The first show tells the user why, then closes the
 * window.
 */
#include "User.h"

#include "services/DDSet.h"
#include "services/Services.h"
#include "stdforms/AppContext.h"

#include <QDialog>

namespace personel {

TFUser::TFUser(AppContext& app, QWidget* parent) : TFUserDevP(app, parent, true)
{
    m_refused = services().session().level < 5;
    if (m_refused) {
        // Nothing to see and nothing to change.
        setFixedFilter(QStringLiteral("1 = 0"));
        main().eAllowedUpdateKinds = {};
    }
}

void TFUser::showEvent(QShowEvent* event)
{
    TFUserDevP::showEvent(event);
    if (!m_refused || m_told)
        return;
    // Setting the flag first means the message is shown only once per form, even if it is shown
    // again.
    m_told = true;
    services().ShowInfo(QString::fromUtf8("Yetki Seviyeniz 4 ten büyük olmalıdır"));
    // Queued, so the window is closed after the current show event has returned, not from inside
    // it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* dialog = qobject_cast<QDialog*>(window()))
                dialog->reject();
            else
                window()->close();
        },
        Qt::QueuedConnection);
}

} // namespace personel
