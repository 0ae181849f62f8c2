#pragma once

// The seam through which non-visual code asks the user something or tells the user something.

#include <memory>

#include <QList>
#include <QString>

namespace kvr {

/// Shows a message to the user and returns the button chosen. The program installs a message-box
/// implementation at start; tests install a scripted one. Without one, the text is logged and the
/// default button is the answer, so headless code never blocks.
class IPrompter
{
public:
    enum class Kind
    {
        Information,
        Warning,
        Error,
        Confirmation,
    };
    enum class Answer
    {
        Ok,
        Cancel,
        Yes,
        No,
        Abort,
        Retry,
        Ignore,
    };

    virtual ~IPrompter() = default;
    virtual Answer Show(Kind kind, const QString& title, const QString& text, const QList<Answer>& buttons,
                        Answer defaultButton) = 0;
};

/// The prompter in force.
IPrompter& Prompter();
/// Installs `prompter` (not owned; it must outlive its use); null restores the logging default.
void SetPrompter(IPrompter* prompter);

// Shorthands for the common message kinds.
void ShowInformation(const QString& text, const QString& title = {});
void ShowWarning(const QString& text, const QString& title = {});
void ShowError(const QString& text, const QString& title = {});
/// A yes/no question; true for yes.
bool AskYesNo(const QString& text, const QString& title = {}, bool defaultYes = true);

} // namespace kvr
