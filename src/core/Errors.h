#pragma once

#include <QString>
#include <stdexcept>

namespace personel {

// A failure that ends the current command; its text is what the user sees.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A question reached a user interface that had no answer for it (CLI without --yes/--no, a test script).
class UnansweredQuestion : public AppError
{
public:
    using AppError::AppError;
};

} // namespace personel
