/*
 * Maps command object names to icon names and looks those icons up in the program's theme. The
 * name table is built once, on first use, in a function-local static. commandIcon first asks for
 * the name, then makes sure the theme and its search paths are set before QIcon::fromTheme runs.
 * setCommandIcon applies the result to an action by its objectName.
 */
#include "CommandIcons.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace personel {

namespace {

const QHash<QString, QString>& iconNames()
{
    // Built on the first call only; later calls return the same table.
    static const QHash<QString, QString> names = [] {
        const std::pair<const char*, const char*> table[] = {
            // the standard form's and the code-table browser's commands
            {"AEkle", "document-new"},
            {"AYenile", "document-properties"},
            {"ASil", "edit-delete"},
            {"ASec", "emblem-default"},
            {"AGor", "edit-find"},
            {"ACogalt", "edit-copy"},
            {"ADetay", "x-office-document"},
            {"AYazdir", "document-print"},
            {"AListele", "document-print-preview"},
            {"AFilitre", "system-search"},
            {"AKaydet", "document-save"},
            {"btnKaydetYeni", "document-save-as"},
            {"Kapat", "window-close"},
            {"AKayitGecmisi", "document-open-recent"},
            {"AYetkiler", "dialog-password"},
            {"AExceleGonder", "x-office-spreadsheet"},
            {"ATextGonder", "text-x-generic"},
            {"AHTMLGonder", "text-html"},
            {"AXMLGonder", "text-x-generic"},
            {"ATumunuSec", "edit-select-all"},
            {"ACopyClip", "edit-copy"},
            {"BtnKaydet", "document-save"},
            {"BtnVazgec", "edit-undo"},
            {"BitBtn10", "document-save-as"},
            {"AEkFiltre", "edit-find"},
            {"AFiltreKaldir", "edit-clear"},
            {"AIlkKayit", "go-first"},
            {"AOnceki", "go-previous"},
            {"ASonraki", "go-next"},
            {"ASonKayit", "go-last"},
            // the main window's tool bar
            {"tbAjanda", "x-office-calendar"},
            {"tbFirmalar", "go-home"},
            {"tbParametreler", "preferences-system"},
            {"tbSiciller", "system-users"},
            {"tbBordro", "accessories-calculator"},
            {"tbE-Bildirge", "mail-send"},
            {"tbZimmet", "package-x-generic"},
            {"tbAnalizler", "x-office-presentation"},
            {"tbÇıkış", "application-exit"},
        };
        QHash<QString, QString> h;
        for (const auto& [command, icon] : table)
            h.insert(QString::fromUtf8(command), QString::fromLatin1(icon));
        return h;
    }();
    return names;
}

} // namespace

void useProgramIconTheme()
{
    // Platforms without a desktop theme (offscreen) search no system folder for icon themes.
    QStringList paths = QIcon::themeSearchPaths();
    // Adds each existing "icons" folder under the generic data locations that is not already
    // listed. The paths already present stay first.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir(data).filePath(QStringLiteral("icons"));
        if (!paths.contains(icons) && QFileInfo(icons).isDir())
            paths << icons;
    }
    // Paths and theme name are written only when they differ, so repeated calls from commandIcon
    // change nothing after the first.
    if (paths != QIcon::themeSearchPaths())
        QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName() != QLatin1String(kIconTheme))
        QIcon::setThemeName(QString::fromLatin1(kIconTheme));
}

QString commandIconName(const QString& command)
{
    // QHash::value gives an empty string for an unknown command.
    return iconNames().value(command);
}

QIcon commandIcon(const QString& command)
{
    const QString name = commandIconName(command);
    if (name.isEmpty())
        return {};
    // Called on every lookup, so an icon asked for before any window opens still comes from the
    // program's theme.
    useProgramIconTheme();
    return QIcon::fromTheme(name);
}

void setCommandIcon(QAction* action)
{
    const QIcon icon = commandIcon(action->objectName());
    // A null icon leaves whatever icon the action already had.
    if (!icon.isNull())
        action->setIcon(icon);
}

} // namespace personel
