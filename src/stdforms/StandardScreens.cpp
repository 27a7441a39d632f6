#include "StandardScreens.h"

#include "CodeTableScreens.h"
#include "ConfigForm.h"
#include "LogForm.h"
#include "TableForm.h"
#include "app/MainWindow.h"

#include <QApplication>

namespace personel {

namespace {

// The request of MainWindow::OpenTableForm, read from the program's main window.
const MainWindow::TableRequest* pendingRequest()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<MainWindow*>(w))
            return &main->pendingTable();
    return nullptr;
}

} // namespace

void registerStandardScreens(ScreenRegistry& registry)
{
    registry.add(QStringLiteral("TFStdDev"), QStringLiteral("Liste"),
                 [](AppContext& app, QWidget* parent) -> QWidget* {
                     const MainWindow::TableRequest* request = pendingRequest();
                     if (request && !request->tableOrSelect.isEmpty())
                         return createTableForm(app, request->tableOrSelect, request->filter,
                                                request->caption, parent);
                     return new StdForm(app, parent);
                 });
    registry.add(QStringLiteral("TFConfig"), QString::fromUtf8("Konfigürasyon Tablosu"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new ConfigForm(app, parent); });
    registry.add(QStringLiteral("TFLog"), QStringLiteral("Log Listesi"),
                 [](AppContext& app, QWidget* parent) -> QWidget* { return new LogForm(app, {}, parent); });
    registerCodeTableScreens(registry);
}

} // namespace personel
