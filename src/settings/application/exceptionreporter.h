#pragma once

// The seam through which the application settings show an unexpected error to the user.

#include <exception>

#include <QString>
#include <QtGlobal>

namespace kvr {

/// How an error report looks.
enum class TExceptionKind : quint8
{
    Error = 0,
    Warning = 1,
    Information = 2,
};

/// Shows an error report (the program's error dialog). Called on the GUI thread only.
class IExceptionReporter
{
public:
    virtual ~IExceptionReporter() = default;

    /// `message` replaces the exception's own text when it is not empty; `details` offers the
    /// error's context lines.
    virtual void ShowExceptionDialog(const QString& message, const std::exception& e, bool details,
                                     TExceptionKind kind) = 0;
};

} // namespace kvr
