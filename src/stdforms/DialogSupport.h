#pragma once

#include <QValidator>

class QKeyEvent;
class QDialog;
class QLayout;
class QLineEdit;
class QWidget;

namespace personel {

// Upper-cases by Turkish rules (i -> İ, ı -> I) while the user types.
class TurkishUpperValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

void makeUpperCase(QLineEdit* edit);

// Enter moves to the next control, Shift+Enter to the previous one; a focused button is pressed by
// its own key handling. True when the event was such a key and has been used.
bool moveFocusOnEnter(QWidget* dialog, QKeyEvent* event);

// What holds a screen: a dialog or a sub-window of the main window's window bar, the screen itself
// when it is a window of its own; never the main window.
QWidget* screenContainer(QWidget* screen);
// Adds OK and Cancel under what `layout` holds and runs the dialog; true when the user chose OK.
bool execOkCancel(QDialog& dialog, QLayout* layout);
// Ends the dialog holding the screen with this result, or closes its window.
void closeScreenContainer(QWidget* screen, int result);

} // namespace personel
