#pragma once

#include "UserIo.h"
#include <QTextStream>
#include <cstdio>

namespace personel {

// The command line's user interface. Questions are answered by --yes / --no; without one of
// them a question is an error, so a script never proceeds on a silent default. Text prompts
// read standard input only when it is a terminal or when allowed explicitly.
class CliUserIo : public UserIo
{
public:
    enum class Policy { Ask, Yes, No };

    CliUserIo(FILE* out = stdout, FILE* err = stderr);

    void setPolicy(Policy p) { m_policy = p; }
    void setQuiet(bool quiet) { m_quiet = quiet; }
    void setReadStdin(bool allow) { m_readStdin = allow; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    void status(const QString& text, int panel = 0) override;
    void progressStart(const QString& caption, int maximum) override;
    bool progressStep(int value, const QString& text = {}) override;
    void progressFinish() override;

private:
    void line(FILE* f, const QString& text);
    std::optional<QString> readLine(const QString& prompt);

    FILE* m_out;
    FILE* m_err;
    Policy m_policy = Policy::Ask;
    bool m_quiet = false;
    bool m_readStdin = false;
    int m_progressMax = 0;
};

} // namespace personel
