/*
 * Builds the login screen and runs its flow. On the first show it upgrades the user table, fills
 * the language box and proposes the last user's code, and on every show it records access and
 * drops any earlier login. Leaving the code field selects that user's stored language. Ok passes
 * code, password and the chosen language to Users::Login. A failed login keeps the dialog open
 * with focus on the field the error concerns; a successful one remembers the user and accepts.
 */
#include "LoginDialog.h"
#include "core/Errors.h"
#include "core/TurkishText.h"
#include "services/SchemaUpgrade.h"
#include "services/Services.h"
#include "stdforms/DialogSupport.h"
#include "stdforms/GuiUserIo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace personel {

LoginDialog::LoginDialog(Services& services, Users& users, QWidget* parent)
    : QDialog(parent), m_services(services), m_users(users)
{
    setObjectName(QStringLiteral("TFLogin"));
    setWindowTitle(GuiUserIo::applicationTitle());
    setModal(true);

    auto* heading = new QLabel(GuiUserIo::applicationTitle(), this);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    heading->setFont(big);
    heading->setAlignment(Qt::AlignCenter);

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("eKodu"));
    // The code is limited to 15 characters and, like the password, upper-cased while typed, so
    // Login receives the same case whatever the user types.
    m_code->setMaxLength(15);
    makeUpperCase(m_code);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("eSifre"));
    m_password->setEchoMode(QLineEdit::Password);
    makeUpperCase(m_password);
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("cbDil"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Code"), m_code);
    form->addRow(QStringLiteral("Password"), m_password);
    form->addRow(QStringLiteral("Language"), m_language);

    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter moves between the fields and presses only a button that has the focus.
    for (QPushButton* b : {m_ok, m_cancel}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_code->setMinimumWidth(220);

    connect(m_ok, &QPushButton::clicked, this, &LoginDialog::tryLogin);
    connect(m_cancel, &QPushButton::clicked, this, &LoginDialog::reject);
    // Fires when the code field loses focus or Enter is pressed in it, so the language follows the
    // user before the password is typed.
    connect(m_code, &QLineEdit::editingFinished, this, &LoginDialog::preselectUserLanguage);
}

void LoginDialog::fillLanguages()
{
    m_language->clear();
    // The empty choice leaves the language to the user's own setting (Turkish when he has none).
    m_language->addItem(QString(), QString());
    m_language->addItem(QStringLiteral("TURKISH"), QStringLiteral("TURKISH"));
    m_language->addItem(QStringLiteral("ENGLISH"), QStringLiteral("ENGLISH"));
    // MatchFixedString compares without regard to case, so a stored code such as "english" does
    // not add a second entry beside ENGLISH.
    for (const QString& code : m_users.languageCodes())
        if (m_language->findData(code, Qt::UserRole, Qt::MatchFixedString) < 0)
            m_language->addItem(code, code);
}

void LoginDialog::selectLanguage(const QString& language)
{
    int index = m_language->findData(language, Qt::UserRole, Qt::MatchFixedString);
    // A language not in the list yet is appended and then chosen, so a user's stored setting is
    // always shown even when fillLanguages did not add it.
    if (index < 0) {
        m_language->addItem(language, language);
        index = m_language->count() - 1;
    }
    m_language->setCurrentIndex(index);
}

void LoginDialog::preselectUserLanguage()
{
    if (m_code->text().trimmed().isEmpty())
        return;
    selectLanguage(m_users.languageOf(m_code->text()));
}

void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    try {
        // The one-time work is marked done before it runs, so an AppError from the upgrade or the
        // lookups is shown once and not retried on later shows.
        if (!m_prepared) {
            m_prepared = true;
            SchemaUpgrade(m_services).UpgradeUserTable();
            fillLanguages();
            m_code->setText(trUpper(m_users.lastUserCode()));
        }
        // Runs on every show, including a new login started from the main window, so the previous
        // login is dropped before another can be made.
        m_users.TrackAccess(QStringLiteral("P"));
        m_users.clearLogin();
    } catch (const AppError& e) {
        m_services.ShowError(e.message());
    }
    // The password never survives a hide and show; focus goes to the password when a code is
    // already filled in, otherwise to the code.
    m_password->clear();
    if (m_code->text().isEmpty()) {
        m_code->setFocus();
    } else {
        preselectUserLanguage();
        m_password->setFocus();
    }
}

void LoginDialog::tryLogin()
{
    try {
        m_outcome = m_users.Login(m_code->text(), m_password->text(), m_language->currentData().toString());
    } catch (const AppError& e) {
        m_services.ShowError(e.message());
        // Only the wrong-password error sends the user back to the password; any other error
        // selects the code. The match holds only when Login threw exactly the text Translate
        // returns for that phrase.
        if (e.message() == m_services.Translate(QStringLiteral("Wrong User Password !"))) {
            m_password->setFocus();
            m_password->selectAll();
        } else {
            m_code->setFocus();
            m_code->selectAll();
        }
        return;
    }
    // The code stored is the one in the session after Login, not the raw text of the field.
    m_users.rememberLastUser(m_services.session().userCode);
    accept();
}

void LoginDialog::reject()
{
    // The level is set to zero before the question, so it stays zero even when the user answers no
    // and the dialog stays open.
    m_services.session().level = 0;
    if (m_services.AskConfirm(QString::fromUtf8("Program Kapanacaktır ; Emin misiniz ?")))
        QDialog::reject();
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    if (moveFocusOnEnter(this, event))
        return;
    // Escape goes through reject and therefore through the confirmation, instead of closing the
    // dialog directly.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Nothing else that reaches the screen itself may act on it.
    event->accept();
}

} // namespace personel
