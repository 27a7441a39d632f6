#pragma once

#include "services/Users.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace personel {

class Services;

// The login screen. Accepted after a successful login; rejected only when the user confirmed that
// the program is to end.
class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    LoginDialog(Services& services, Users& users, QWidget* parent = nullptr);

    // What the login said beyond success (first user added, unread messages wanted).
    const Users::LoginOutcome& outcome() const { return m_outcome; }

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* passwordEdit() const { return m_password; }
    QComboBox* languageBox() const { return m_language; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public Q_SLOTS:
    void tryLogin();
    // "&Cancel", Escape and closing the window: the program ends only after the question.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillLanguages();
    void selectLanguage(const QString& language);
    void preselectUserLanguage();

    Services& m_services;
    Users& m_users;
    Users::LoginOutcome m_outcome;
    bool m_prepared = false;
    QLineEdit* m_code;
    QLineEdit* m_password;
    QComboBox* m_language;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace personel
