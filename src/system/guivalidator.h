#pragma once

// The one input check used by every dialog and step.

#include <QString>

#include "system/prompter.h"

class QLineEdit;
class QWidget;

namespace kvr {

/// Checks an input condition; a failed check shows the control and the message, then stops the action
/// with the silent abort "Validate failed".
class TGuiValidator
{
public:
    TGuiValidator() = delete;

    /// Nothing when `condition` holds. Otherwise makes `control` (if any) visible and focuses it, shows
    /// `message` through the prompter with an OK button, and raises SilentAbort("Validate failed").
    static void Check(bool condition, QWidget* control, IPrompter::Kind kind, const QString& message);
    /// Check that the edit's text is not empty, with a warning.
    static void CheckNotEmpty(QLineEdit* edit, const QString& message);
};

} // namespace kvr
