#pragma once

#include "UserIo.h"
#include <QList>
#include <QStringList>
#include <deque>
#include <variant>

namespace personel {

// Test double: records every message and answers questions from a script given in advance.
// A question with no scripted answer throws, so a test that did not expect it fails.
class ScriptedUserIo : public UserIo
{
public:
    struct Message
    {
        enum Kind { Information, Warning, Error, Status } kind;
        QString text;
    };

    // Answers are consumed in order; a question's text must contain `expect` when given.
    void expectConfirm(bool answer, const QString& expect = {});
    void expectYesNoCancel(Answer answer, const QString& expect = {});
    void expectText(std::optional<QString> answer, const QString& expect = {});
    void expectPassword(std::optional<QString> answer, const QString& expect = {});
    // Cancel the progress at the given step.
    void cancelProgressAt(int value) { m_cancelAt = value; }

    bool allAnswered() const { return m_script.empty(); }
    const QList<Message>& messages() const { return m_messages; }
    QStringList texts(Message::Kind kind) const;
    QStringList questions() const { return m_questions; }
    void clear()
    {
        m_messages.clear();
        m_questions.clear();
    }

    void information(const QString& text) override { m_messages.append({Message::Information, text}); }
    void warning(const QString& text) override { m_messages.append({Message::Warning, text}); }
    void error(const QString& text) override { m_messages.append({Message::Error, text}); }
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    std::optional<QString> askText(const QString& prompt, const QString& initial = {}) override;
    std::optional<QString> askPassword(const QString& prompt) override;
    void status(const QString& text, int = 0) override { m_messages.append({Message::Status, text}); }
    void progressStart(const QString&, int) override {}
    bool progressStep(int value, const QString& = {}) override
    {
        return m_cancelAt < 0 || value < m_cancelAt;
    }
    void progressFinish() override {}

private:
    enum class Kind { Confirm, YesNoCancel, Text, Password };
    struct Step
    {
        Kind kind;
        std::variant<bool, Answer, std::optional<QString>> answer;
        QString expect;
    };
    Step take(Kind kind, const QString& text);

    std::deque<Step> m_script;
    QList<Message> m_messages;
    QStringList m_questions;
    int m_cancelAt = -1;
};

} // namespace personel
