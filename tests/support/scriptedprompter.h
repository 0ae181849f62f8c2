#pragma once

// A prompter for tests: answers from a script and keeps what was shown.

#include <QList>
#include <QString>

#include "system/prompter.h"

namespace kvr::test {

/// Installed while it lives. Each question takes the next scripted answer; when the script is used up
/// the default button answers.
class ScriptedPrompter : public IPrompter
{
public:
    struct Shown
    {
        Kind kind;
        QString text;
        QList<Answer> buttons;
    };

    explicit ScriptedPrompter(QList<Answer> answers = {}) : m_answers(std::move(answers))
    {
        SetPrompter(this);
    }
    ~ScriptedPrompter() override { SetPrompter(nullptr); }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    Answer Show(Kind kind, const QString&, const QString& text, const QList<Answer>& buttons,
                Answer defaultButton) override
    {
        shown.append({kind, text, buttons});
        return m_answers.isEmpty() ? defaultButton : m_answers.takeFirst();
    }

    QStringList Texts() const
    {
        QStringList texts;
        for (const Shown& s : shown)
            texts << s.text;
        return texts;
    }

    QList<Shown> shown;

private:
    QList<Answer> m_answers;
};

} // namespace kvr::test
