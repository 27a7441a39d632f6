/*
 * Each question method of SilentUserIo throws UnansweredQuestion carrying the question text, so
 * silent work that asks anything stops instead of continuing.
 */
#include "UserIo.h"
#include "Errors.h"

namespace personel {

bool SilentUserIo::confirm(const QString& text)
{
    throw UnansweredQuestion(text);
}

Answer SilentUserIo::yesNoCancel(const QString& text)
{
    throw UnansweredQuestion(text);
}

std::optional<QString> SilentUserIo::askText(const QString& prompt, const QString&)
{
    throw UnansweredQuestion(prompt);
}

std::optional<QString> SilentUserIo::askPassword(const QString& prompt)
{
    throw UnansweredQuestion(prompt);
}

} // namespace personel
