#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace personel {

// The function password screen: one masked field under the caption the caller gives.
class PasswordPromptDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordPromptDialog(const QString& caption, QWidget* parent = nullptr);

    QString password() const;
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLineEdit* m_password;
    QPushButton* m_ok;
};

} // namespace personel
