#pragma once

#include <QString>
#include <optional>

namespace personel {

enum class Answer { Yes, No, Cancel };

// Everything the logic says to or asks of the user goes through here: message boxes in the
// program, stdout/stderr in the CLI, scripted answers in tests.
class UserIo
{
public:
    virtual ~UserIo() = default;

    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // "&Evet" / "&Hayır": true for yes.
    virtual bool confirm(const QString& text) = 0;
    // Yes, No and Cancel.
    virtual Answer yesNoCancel(const QString& text) = 0;
    // Empty optional when the user cancelled.
    virtual std::optional<QString> askText(const QString& prompt, const QString& initial = {}) = 0;
    virtual std::optional<QString> askPassword(const QString& prompt) = 0;
    virtual void status(const QString& text, int panel = 0) = 0;

    // Long work: start, then step (false once the user cancelled), then finish.
    virtual void progressStart(const QString& caption, int maximum) = 0;
    virtual bool progressStep(int value, const QString& text = {}) = 0;
    virtual void progressFinish() = 0;
};

// Says nothing, answers nothing: for work that must not talk (start-up probes, benchmarks).
// Any question is refused by an exception, never answered by a guess.
class SilentUserIo : public UserIo
{
public:
    void information(const QString&) override {}
    void warning(const QString&) override {}
    void error(const QString&) override {}
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    void status(const QString&, int = 0) override {}
    void progressStart(const QString&, int) override {}
    bool progressStep(int, const QString& = {}) override { return true; }
    void progressFinish() override {}
};

} // namespace personel
