#pragma once

// The program's exception types and the guards that keep them off the Qt event loop.

#include <exception>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvr {

/// Base of every exception the program raises itself: a message text and the class name that the
/// error reports show.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString& Message() const { return m_message; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

/// A user cancellation or a failed input check: callers simply stay where they are, nothing is reported.
class SilentAbort : public Exception
{
public:
    explicit SilentAbort(QString message = QStringLiteral("Operation aborted"));
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

/// An error that carries the path it travelled: each guard that passes it on adds its own context
/// ("TAuftragSender.Execute"), and the messages of the wrapped errors are kept, nearest first.
class ApplicationException : public Exception
{
public:
    struct ContextLine
    {
        QString text;
        QString className;
    };

    explicit ApplicationException(QString message);
    /// Wraps `inner`: the context becomes inner's message and class, then everything inner carried.
    ApplicationException(QString message, const std::exception& inner);

    QString ClassName() const override { return QStringLiteral("ApplicationException"); }
    const std::vector<ContextLine>& Context() const { return m_context; }

private:
    std::vector<ContextLine> m_context;
};

/// The readable, fully qualified name of a C++ type ("kvr::TFileTools").
QString DemangledTypeName(const std::type_info& type);

/// The class name an error report shows for any exception.
QString ExceptionClassName(const std::exception& e);
/// The message text of any exception.
QString ExceptionMessage(const std::exception& e);

/// The lines of an error dump, root cause first: the context lines from the last to the first, then
/// the exception's own message, each as "ClassName: text".
QStringList ExceptionDump(const std::exception& e);

/// Called inside a catch block: re-raises the current exception wrapped in an ApplicationException
/// whose message is `context`. A SilentAbort and anything that is not a std::exception pass unchanged.
[[noreturn]] void RethrowWrapped(const QString& context);

/// Runs `body`; an error leaving it is wrapped with `context` (see RethrowWrapped).
template <class F> decltype(auto) Guarded(const QString& context, F&& body)
{
    try {
        return std::forward<F>(body)();
    } catch (...) {
        RethrowWrapped(context);
    }
}

/// Receives the errors that reach a Qt entry point (slot, event handler, timer, thread run).
using ExceptionHandler = std::function<void(const std::exception&)>;

/// Installs the process-wide handler; an empty handler restores the default, which logs the dump.
void SetExceptionHandler(ExceptionHandler handler);

/// The one guard for every Qt entry point: a SilentAbort ends `body` quietly, every other error goes
/// to the exception handler. Nothing ever leaves it, so no exception crosses the event loop.
/// Returns false when `body` did not complete.
bool GuardEntry(const std::function<void()>& body) noexcept;

} // namespace kvr
