/*
 * Implements UserIo with Qt dialogs parented to the widget given to setParent, each titled with
 * applicationTitle. The message and prompt methods block until the user answers. progressStart,
 * progressStep and progressFinish share the one progress dialog held in m_progress. status writes
 * to the status bar only when one has been set.
 */
#include "stdforms/GuiUserIo.h"
#include "stdforms/PasswordPromptDialog.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>

namespace personel {

QString GuiUserIo::applicationTitle()
{
    return QString::fromUtf8("Tarvona Personel Yönetim Sistemi");
}

namespace {
QString title()
{
    return GuiUserIo::applicationTitle();
}

// The plain message window grows with its text, as users are used to.
QMessageBox* plainBox(QWidget* parent, const QString& text)
{
    auto* box = new QMessageBox(parent);
    box->setWindowTitle(title());
    box->setText(text);
    // The box grows 30 pixels for each full 50 characters of text: a 120-character text gets 100 +
    // 30 * 2 = 160.
    box->setMinimumHeight(100 + 30 * int(text.size() / 50));
    return box;
}
} // namespace

void GuiUserIo::information(const QString& text)
{
    // The box has a parent, but unique_ptr deletes it right after exec instead of leaving it to
    // that parent.
    std::unique_ptr<QMessageBox> box(plainBox(m_parent, text));
    box->addButton(QStringLiteral("&Evet"), QMessageBox::AcceptRole);
    box->exec();
}

void GuiUserIo::warning(const QString& text)
{
    QMessageBox::warning(m_parent, title(), text);
}

void GuiUserIo::error(const QString& text)
{
    QMessageBox::critical(m_parent, title(), text);
}

bool GuiUserIo::confirm(const QString& text)
{
    std::unique_ptr<QMessageBox> box(plainBox(m_parent, text));
    // Custom buttons give Turkish labels. Making "No" both the default and the escape button means
    // Enter or Escape answers false.
    QPushButton* yes = box->addButton(QStringLiteral("&Evet"), QMessageBox::YesRole);
    QPushButton* no = box->addButton(QStringLiteral("&Hayır"), QMessageBox::NoRole);
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    box->exec();
    return box->clickedButton() == yes;
}

Answer GuiUserIo::yesNoCancel(const QString& text)
{
    const auto r = QMessageBox::question(m_parent, title(), text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Any result other than Yes or No, such as Escape, is reported as Cancel.
    return r == QMessageBox::Yes ? Answer::Yes : r == QMessageBox::No ? Answer::No : Answer::Cancel;
}

std::optional<QString> GuiUserIo::askText(const QString& prompt, const QString& initial)
{
    bool ok = false;
    const QString s = QInputDialog::getText(m_parent, title(), prompt, QLineEdit::Normal, initial, &ok);
    // Cancel gives nullopt. An accepted empty entry gives an empty string.
    return ok ? std::optional<QString>(s) : std::nullopt;
}

std::optional<QString> GuiUserIo::askPassword(const QString& prompt)
{
    PasswordPromptDialog dialog(prompt, m_parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.password();
}

// The panel number is ignored; all messages go to the one status bar.
void GuiUserIo::status(const QString& text, int)
{
    if (m_statusBar) {
        m_statusBar->showMessage(text);
        // repaint draws at once, so the message appears even during long work that does not return
        // to the event loop.
        m_statusBar->repaint();
    }
}

void GuiUserIo::progressStart(const QString& caption, int maximum)
{
    // Any earlier dialog is deleted first. QPointer makes this a no-op when there is none or it is
    // already gone.
    delete m_progress;
    m_progress = new QProgressDialog(caption, QStringLiteral("İptal"), 0, maximum, m_parent);
    m_progress->setWindowModality(Qt::WindowModal);
    // The dialog appears only when the work lasts longer than 300 ms.
    m_progress->setMinimumDuration(300);
}

bool GuiUserIo::progressStep(int value, const QString& text)
{
    // With no dialog started, the work is told to go on.
    if (!m_progress)
        return true;
    if (!text.isEmpty())
        m_progress->setLabelText(text);
    m_progress->setValue(value);
    // processEvents lets the dialog paint and its Cancel button be clicked. It also dispatches any
    // other pending events while the caller's work is still in progress.
    QApplication::processEvents();
    return !m_progress->wasCanceled();
}

void GuiUserIo::progressFinish()
{
    // QPointer turns null once the dialog is deleted, so a later progressStep returns true and a
    // second progressFinish does nothing.
    delete m_progress;
}

} // namespace personel
