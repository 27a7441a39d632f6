/*
 * Builds a fixed-size modal prompt with a label, a masked field and a default OK button. The
 * caller runs the dialog and then reads password(). An empty caption falls back to a default
 * title.
 */
#include "stdforms/PasswordPromptDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace personel {

PasswordPromptDialog::PasswordPromptDialog(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFSifreGir"));
    setWindowTitle(caption.isEmpty() ? QString::fromUtf8("Şifre Giriş") : caption);
    setModal(true);

    auto* label = new QLabel(QString::fromUtf8("Sistem Şifrenizi Giriniz."), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("eSifre"));
    m_password->setEchoMode(QLineEdit::Password);
    // The caption names the function; the window must be wide enough to show it whole.
    m_password->setMinimumWidth(qMax(240, fontMetrics().horizontalAdvance(windowTitle()) + 100));
    // For a title 300 pixels wide the field above gets 400 pixels; short titles keep the 240
    // floor.
    label->setBuddy(m_password);
    m_ok = new QPushButton(QStringLiteral("&Tamam"), this);
    m_ok->setObjectName(QStringLiteral("btnTamam"));
    // Being the default button, Enter in the field presses OK.
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
    // The window keeps its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only OK accepts; Escape or closing the window rejects, as QDialog does by default.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    m_password->setFocus();
}

QString PasswordPromptDialog::password() const
{
    return m_password->text();
}

} // namespace personel
