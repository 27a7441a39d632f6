/*
 * Sets up the log screen on the standard form: LOGLISTESI rows, filtered by the caller, newest
 * date and time first, with no record page.
 */
#include "LogForm.h"

#include "services/DDSet.h"

namespace personel {

LogForm::LogForm(AppContext& app, const QString& filter, QWidget* parent) : StdForm(app, parent)
{
    setObjectName(QStringLiteral("TFLog"));
    setCaption(QStringLiteral("Log Listesi"));
    main().eTableName = QStringLiteral("LOGLISTESI");
    main().eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    main().eFilter = filter;
    main().eAllowedUpdateKinds = {};
    setRecordPageInUse(false);
}

} // namespace personel
