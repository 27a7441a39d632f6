#pragma once

#include <QValidator>

class QKeyEvent;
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

} // namespace personel
