#pragma once

#include <QIcon>
#include <QString>

class QAction;

namespace personel {

// The program's one icon set: the screens' commands and the main window's tool bar take their
// icons from one desktop icon theme, by the command's object name.
inline constexpr const char* kIconTheme = "Adwaita";

// Makes the icon theme the application's own; done before the first window, and again harmlessly.
void useProgramIconTheme();
// The theme's icon name for a command ("AKaydet" -> "document-save"); empty for none.
QString commandIconName(const QString& command);
// The command's icon; a null icon when the theme lacks it, so that the command shows its text.
QIcon commandIcon(const QString& command);
// Gives an action the icon of its object name, when there is one.
void setCommandIcon(QAction* action);

} // namespace personel
