/*
 * Builds a modal form with a user code field, three masked password fields and a change button.
 * The user code is filled in from the session. change() passes the four texts to
 * Users::ChangePassword and accepts the dialog only when that returns true. When an AppError is
 * thrown, its message is shown and then compared with translated texts to decide which field gets
 * the focus. Enter goes through moveFocusOnEnter before QDialog's own key handling.
 */
#include "PasswordChangeDialog.h"
#include "core/Errors.h"
#include "services/Services.h"
#include "services/Users.h"
#include "stdforms/DialogSupport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace personel {

PasswordChangeDialog::PasswordChangeDialog(Services& services, Users& users, QWidget* parent)
    : QDialog(parent), m_services(services), m_users(users)
{
    setObjectName(QStringLiteral("TFSifreD"));
    setWindowTitle(QStringLiteral("Sifre Degistirme"));
    setModal(true);

    // Each field gets its object name, upper-case entry through makeUpperCase and, if masked,
    // password echo. The minimum width keeps the fields usable under the fixed-size layout below.
    auto field = [this](const char* name, bool masked) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        makeUpperCase(e);
        if (masked)
            e->setEchoMode(QLineEdit::Password);
        e->setMinimumWidth(200);
        return e;
    };
    m_code = field("eKodu", false);
    m_code->setMaxLength(15);
    m_old = field("eEskiSifre", true);
    m_new = field("eYeniSifre", true);
    m_repeat = field("eYeniSifreTekrar", true);
    // When the session has a user code, the focus step after the connect starts the user in the
    // old password field instead of the code.
    m_code->setText(services.session().userCode);

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Kullanıcı Kodu"), m_code);
    form->addRow(QString::fromUtf8("Eski Şifre"), m_old);
    form->addRow(QString::fromUtf8("Yeni Şifre"), m_new);
    form->addRow(QString::fromUtf8("Yeni Şifre (Tekrar)"), m_repeat);

    m_change = new QPushButton(QString::fromUtf8("&Değiştir"), this);
    m_change->setObjectName(QStringLiteral("btnDegistir"));
    m_change->setAutoDefault(true); // Enter presses it once it has the focus
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_change);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // With SetFixedSize the dialog takes the layout's size hint and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_change, &QPushButton::clicked, this, &PasswordChangeDialog::change);
    (m_code->text().isEmpty() ? m_code : m_old)->setFocus();
}

void PasswordChangeDialog::change()
{
    // A blank or all-space code never reaches ChangePassword: the code field gets the focus and no
    // message is shown.
    if (m_code->text().trimmed().isEmpty()) {
        m_code->setFocus();
        return;
    }
    try {
        // A false result leaves the dialog open with everything as typed. Only true accepts it.
        if (m_users.ChangePassword(m_code->text(), m_old->text(), m_new->text(), m_repeat->text()))
            accept();
    } catch (const AppError& e) {
        m_services.ShowError(e.message());
        // Both sides of the comparison go through Translate, so the match holds in any language.
        // Any other message, for example a repeat that differs, puts the focus on the repeat
        // field.
        const QString& text = e.message();
        if (text == m_services.Translate(QString::fromUtf8("Kullanıcı Kodu Geçersiz.")))
            m_code->setFocus();
        else if (text == m_services.Translate(QString::fromUtf8("Eski Şifreniz Hatalı")))
            m_old->setFocus();
        else
            m_repeat->setFocus();
    }
}

void PasswordChangeDialog::keyPressEvent(QKeyEvent* event)
{
    // When moveFocusOnEnter takes the key, QDialog's handling is skipped, so Enter does not press
    // the auto-default button from another field.
    if (moveFocusOnEnter(this, event))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace personel
