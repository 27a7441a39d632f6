/*
 * Registers the framework's own screens, then hands the registry on for the code-table screens.
 */
#include "StandardScreens.h"

#include "CodeTableScreens.h"
#include "ConfigForm.h"
#include "LogForm.h"
#include "TableForm.h"

namespace personel {

void registerStandardScreens(ScreenRegistry& registry)
{
    registry.add(QStringLiteral("TFStdDev"), QStringLiteral("Liste"),
                 ScreenRegistry::RequestFactory(
                     [](AppContext& app, const ScreenRequest& request, QWidget* parent) -> QWidget* {
                         // With a table or statement, the request becomes a table form with its
                         // filter and caption. With none, a bare StdForm is made.
                         if (!request.tableOrSelect.isEmpty())
                             return createTableForm(app, request.tableOrSelect, request.filter,
                                                    request.caption, parent);
                         return new StdForm(app, parent);
                     }));
    // Plain factories: the registry wraps them to ignore any request.
    registry.add(QStringLiteral("TFConfig"), QString::fromUtf8("Konfigürasyon Tablosu"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new ConfigForm(app, parent); });
    registry.add(QStringLiteral("TFLog"), QStringLiteral("Log Listesi"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new LogForm(app, {}, parent); });
    registerCodeTableScreens(registry);
}

} // namespace personel
