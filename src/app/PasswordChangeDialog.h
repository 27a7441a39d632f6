/*
 * Declares the password change dialog. It keeps references to Services and Users and creates its
 * four line edits and button as child widgets. The accessors let callers fill the fields and press
 * the button without the screen.
 */
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace personel {

class Services;
class Users;

// The password change screen. Accepted once a password was changed.
class PasswordChangeDialog : public QDialog
{
    Q_OBJECT
public:
    PasswordChangeDialog(Services& services, Users& users, QWidget* parent = nullptr);

    QLineEdit* codeEdit() const { return m_code; }
    QLineEdit* oldEdit() const { return m_old; }
    QLineEdit* newEdit() const { return m_new; }
    QLineEdit* repeatEdit() const { return m_repeat; }
    QPushButton* changeButton() const { return m_change; }

public Q_SLOTS:
    void change();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Held by reference: both must outlive the dialog.
    Services& m_services;
    Users& m_users;
    QLineEdit* m_code;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_repeat;
    QPushButton* m_change;
};

} // namespace personel
