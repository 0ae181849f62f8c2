/*
 * Lets a true condition pass and ends the calling action by exception on a false one, so code
 * after a check may rely on the condition.
 */
#include "system/guivalidator.h"

#include <QLineEdit>
#include <QWidget>

#include "system/exception.h"

namespace kvr {

void TGuiValidator::Check(bool condition, QWidget* control, IPrompter::Kind kind, const QString& message)
{
    if (condition)
        return;
    if (control) {
        control->setVisible(true);
        control->setFocus(Qt::OtherFocusReason);
    }
    Prompter().Show(kind, QString(), message, {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
    throw SilentAbort(QStringLiteral("Validate failed"));
}

void TGuiValidator::CheckNotEmpty(QLineEdit* edit, const QString& message)
{
    // A null edit fails like an empty one; Check then skips the focus step.
    Check(edit && !edit->text().isEmpty(), edit, IPrompter::Kind::Warning, message);
}

} // namespace kvr
