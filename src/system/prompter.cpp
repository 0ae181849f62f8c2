/*
 * Passes messages and questions to the installed prompter, or to a built-in one that logs the text
 * and returns the default button. The shorthands ask Prompter() at each call, so a change through
 * SetPrompter takes effect with the next message.
 */
#include "system/prompter.h"

#include "system/logfile.h"

namespace kvr {

namespace {

/// Answers every message with its default button and notes it in the log.
class LoggingPrompter : public IPrompter
{
public:
    Answer Show(Kind kind, const QString& title, const QString& text, const QList<Answer>&,
                Answer defaultButton) override
    {
        // Log raises when its attempts are used up; the exception is dropped so that the caller
        // still gets an answer.
        try {
            TLogFile::Instance().Log(QStringLiteral("Message (no user interface): %1 %2").arg(title, text),
                                     kind == Kind::Error ? TLogLevel::Error : TLogLevel::Information);
        } catch (...) {
        }
        return defaultButton;
    }
};

IPrompter* g_prompter = nullptr;

} // namespace

IPrompter& Prompter()
{
    // Built at first use and kept until the process ends, so the returned reference stays valid.
    static LoggingPrompter fallback;
    return g_prompter ? *g_prompter : fallback;
}

void SetPrompter(IPrompter* prompter)
{
    g_prompter = prompter;
}

void ShowInformation(const QString& text, const QString& title)
{
    Prompter().Show(IPrompter::Kind::Information, title, text, {IPrompter::Answer::Ok},
                    IPrompter::Answer::Ok);
}

void ShowWarning(const QString& text, const QString& title)
{
    Prompter().Show(IPrompter::Kind::Warning, title, text, {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
}

void ShowError(const QString& text, const QString& title)
{
    Prompter().Show(IPrompter::Kind::Error, title, text, {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
}

bool AskYesNo(const QString& text, const QString& title, bool defaultYes)
{
    using A = IPrompter::Answer;
    // Any answer other than Yes counts as no. With the logging fallback the result equals
    // defaultYes.
    return Prompter().Show(IPrompter::Kind::Confirmation, title, text, {A::Yes, A::No},
                           defaultYes ? A::Yes : A::No) == A::Yes;
}

} // namespace kvr
