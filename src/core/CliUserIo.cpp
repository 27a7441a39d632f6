/*
 * Implements the command-line UserIo. Every message is written to the error stream as a flushed
 * UTF-8 line. confirm answers from the policy set with setPolicy. Text prompts go through
 * readLine, which refuses to read when no terminal or explicit permission is present.
 */
#include "CliUserIo.h"
#include "Errors.h"

#include <unistd.h>

namespace personel {

CliUserIo::CliUserIo(FILE* out, FILE* err) : m_out(out), m_err(err) {}

void CliUserIo::line(FILE* f, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fputc('\n', f);
    // Flushing after every line keeps messages in order with the command's other output.
    std::fflush(f);
}

void CliUserIo::information(const QString& text)
{
    // Quiet mode hides information only; warnings and errors are always written.
    if (!m_quiet)
        line(m_err, text);
}

void CliUserIo::warning(const QString& text)
{
    line(m_err, QStringLiteral("Uyarı: ") + text);
}

void CliUserIo::error(const QString& text)
{
    line(m_err, text);
}

bool CliUserIo::confirm(const QString& text)
{
    switch (m_policy) {
    case Policy::Yes:
        // The assumed answer is echoed so a log shows what was decided.
        line(m_err, text + QStringLiteral(" -> Evet"));
        return true;
    case Policy::No:
        line(m_err, text + QStringLiteral(" -> Hayır"));
        return false;
    case Policy::Ask:
        break;
    }
    throw UnansweredQuestion(text + QStringLiteral("\n(answer with --yes or --no)"));
}

Answer CliUserIo::yesNoCancel(const QString& text)
{
    // The answer comes from confirm, so it is only ever Yes or No.
    return confirm(text) ? Answer::Yes : Answer::No;
}

std::optional<QString> CliUserIo::readLine(const QString& prompt)
{
    if (!m_readStdin && !isatty(STDIN_FILENO))
        throw UnansweredQuestion(prompt + QStringLiteral("\n(no terminal to ask on)"));
    const QByteArray p = prompt.toUtf8();
    std::fwrite(p.constData(), 1, size_t(p.size()), m_err);
    std::fputs(": ", m_err);
    std::fflush(m_err);
    QByteArray buf;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        buf.append(char(c));
    // End of input with nothing read gives nullopt, whereas an empty line gives an empty string.
    if (c == EOF && buf.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(buf);
}

std::optional<QString> CliUserIo::askText(const QString& prompt, const QString& initial)
{
    auto answer = readLine(initial.isEmpty() ? prompt : prompt + QStringLiteral(" [") + initial + u']');
    // An empty answer means accepting the shown initial value.
    if (answer && answer->isEmpty())
        return initial;
    return answer;
}

std::optional<QString> CliUserIo::askPassword(const QString& prompt)
{
    return readLine(prompt);
}

void CliUserIo::status(const QString&, int) {}

void CliUserIo::progressStart(const QString& caption, int maximum)
{
    // Only the caption is shown. progressStep never reports cancellation.
    m_progressMax = maximum;
    if (!m_quiet && !caption.isEmpty())
        line(m_err, caption);
}

bool CliUserIo::progressStep(int, const QString&)
{
    return true;
}

void CliUserIo::progressFinish()
{
    m_progressMax = 0;
}

} // namespace personel
