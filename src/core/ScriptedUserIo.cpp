/*
 * The expect* methods queue scripted answers. Each question method pulls the front answer through
 * take, which records the question, checks that its kind and text match the script, and only then
 * removes the answer.
 */
#include "ScriptedUserIo.h"
#include "Errors.h"

namespace personel {

void ScriptedUserIo::expectConfirm(bool answer, const QString& expect)
{
    m_script.push_back({Kind::Confirm, answer, expect});
}

void ScriptedUserIo::expectYesNoCancel(Answer answer, const QString& expect)
{
    m_script.push_back({Kind::YesNoCancel, answer, expect});
}

void ScriptedUserIo::expectText(std::optional<QString> answer, const QString& expect)
{
    m_script.push_back({Kind::Text, answer, expect});
}

void ScriptedUserIo::expectPassword(std::optional<QString> answer, const QString& expect)
{
    m_script.push_back({Kind::Password, answer, expect});
}

QStringList ScriptedUserIo::texts(Message::Kind kind) const
{
    QStringList out;
    for (const Message& m : m_messages)
        if (m.kind == kind)
            out << m.text;
    return out;
}

ScriptedUserIo::Step ScriptedUserIo::take(Kind kind, const QString& text)
{
    m_questions << text;
    // An empty script, a kind mismatch or a missing expected substring each throw
    // UnansweredQuestion, so a test fails at the first unplanned question. That question is
    // already in m_questions when the exception is thrown.
    if (m_script.empty())
        throw UnansweredQuestion(QStringLiteral("unexpected question: ") + text);
    Step step = m_script.front();
    if (step.kind != kind)
        throw UnansweredQuestion(QStringLiteral("question of another kind than scripted: ") + text);
    // An empty expect accepts any text of the right kind.
    if (!step.expect.isEmpty() && !text.contains(step.expect))
        throw UnansweredQuestion(QStringLiteral("expected a question containing \"") + step.expect +
                                 QStringLiteral("\", got: ") + text);
    m_script.pop_front();
    return step;
}

bool ScriptedUserIo::confirm(const QString& text)
{
    // std::get cannot throw here, because take has checked the kind and each expect* method stores
    // the variant alternative that matches its kind.
    return std::get<bool>(take(Kind::Confirm, text).answer);
}

Answer ScriptedUserIo::yesNoCancel(const QString& text)
{
    return std::get<Answer>(take(Kind::YesNoCancel, text).answer);
}

std::optional<QString> ScriptedUserIo::askText(const QString& prompt, const QString&)
{
    return std::get<std::optional<QString>>(take(Kind::Text, prompt).answer);
}

std::optional<QString> ScriptedUserIo::askPassword(const QString& prompt)
{
    return std::get<std::optional<QString>>(take(Kind::Password, prompt).answer);
}

} // namespace personel
