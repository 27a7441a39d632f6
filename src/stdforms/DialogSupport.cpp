/*
 * Small helpers shared by dialogs and screens: a Turkish upper-casing validator,
 * Enter-to-next-field navigation, finding and closing whatever window holds a screen, and an
 * OK/Cancel runner.
 */
#include "stdforms/DialogSupport.h"
#include "core/TurkishText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QWidget>

namespace personel {

QValidator::State TurkishUpperValidator::validate(QString& input, int&) const
{
    // Rewrites the text in place and never rejects it, so every keystroke is accepted already
    // upper-cased.
    input = trUpper(input);
    return Acceptable;
}

void TurkishUpperValidator::fixup(QString& input) const
{
    input = trUpper(input);
}

void makeUpperCase(QLineEdit* edit)
{
    // Parented to the edit, so it is deleted along with it.
    edit->setValidator(new TurkishUpperValidator(edit));
}

namespace {

// QWidget::focusNextPrevChild is protected; the dialog's tab chain is what Tab would follow.
QWidget* neighbour(QWidget* dialog, bool forward)
{
    QWidget* current = dialog->focusWidget();
    if (!current)
        return nullptr;
    QWidget* w = current;
    do {
        // Walks the focus chain until it comes back to the starting widget or runs out.
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w != dialog && dialog->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(dialog) &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return w;
    } while (w && w != current);
    return nullptr;
}

} // namespace

bool moveFocusOnEnter(QWidget* dialog, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The keypad flag is dropped so keypad Enter acts like Return; Ctrl or Alt with Enter is left
    // to other handlers.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier)
        return false;
    if (QWidget* next = neighbour(dialog, mods == Qt::NoModifier))
        next->setFocus(Qt::TabFocusReason);
    // Accepted even when no neighbour was found, so the key goes no further.
    event->accept();
    return true;
}

QWidget* screenContainer(QWidget* screen)
{
    for (QWidget* w = screen->parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<QDialog*>(w) || qobject_cast<QMdiSubWindow*>(w))
            return w;
        // Stops at the first other top-level window, such as the main window, instead of climbing
        // past it.
        if (w->isWindow())
            return nullptr;
    }
    return screen->isWindow() ? screen : nullptr;
}

void closeScreenContainer(QWidget* screen, int result)
{
    QWidget* w = screenContainer(screen);
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->done(result);
    else if (w)
        w->close();
}

bool execOkCancel(QDialog& dialog, QLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace personel
