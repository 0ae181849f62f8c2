/*
 * Turns exceptions into readable text and stops them at entry points. Code wraps errors on the way
 * up with RethrowWrapped, which collects the inner errors as context; GuardEntry finally catches
 * what arrives and passes it to the installed handler or to the log. SilentAbort travels through
 * both without being wrapped or reported.
 */
#include "system/exception.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "system/logfile.h"

namespace kvr {

namespace {

ExceptionHandler& Handler()
{
    static ExceptionHandler handler;
    return handler;
}

void DefaultHandler(const std::exception& e)
{
    try {
        for (const QString& line : ExceptionDump(e))
            TLogFile::Instance().Log(line, TLogLevel::Error);
    } catch (...) {
        // The log itself failed; there is nowhere left to report to.
    }
}

} // namespace

QString DemangledTypeName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free and not
    // delete. If demangling fails, the raw type name is returned.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : type.name());
}

// m_what is built from m_message because the parameter has been moved from by then. This relies on
// m_message being declared before m_what in the class.
Exception::Exception(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}

SilentAbort::SilentAbort(QString message) : Exception(std::move(message)) {}

ApplicationException::ApplicationException(QString message) : Exception(std::move(message)) {}

ApplicationException::ApplicationException(QString message, const std::exception& inner)
    : Exception(std::move(message))
{
    // The context runs from the nearest inner error to the root cause. If A wraps B and B wraps C,
    // A holds B, then C.
    m_context.push_back({ExceptionMessage(inner), ExceptionClassName(inner)});
    if (const auto* app = dynamic_cast<const ApplicationException*>(&inner))
        m_context.insert(m_context.end(), app->m_context.begin(), app->m_context.end());
}

QString ExceptionClassName(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->ClassName();
    // typeid on a reference to a polymorphic class gives the actual type thrown, not
    // std::exception.
    return DemangledTypeName(typeid(e));
}

QString ExceptionMessage(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message();
    return QString::fromLocal8Bit(e.what());
}

QStringList ExceptionDump(const std::exception& e)
{
    QStringList lines;
    if (const auto* app = dynamic_cast<const ApplicationException*>(&e)) {
        const auto& context = app->Context();
        // Walking backwards puts the root cause first: for A wrapping B wrapping C the lines are
        // C, B, A.
        for (auto it = context.rbegin(); it != context.rend(); ++it)
            lines << it->className + QStringLiteral(": ") + it->text;
    }
    lines << ExceptionClassName(e) + QStringLiteral(": ") + ExceptionMessage(e);
    return lines;
}

void RethrowWrapped(const QString& context)
{
    try {
        // Throws the current exception again to sort it by type, so this must be called from
        // within a catch block; with no active exception the program terminates. Exceptions not
        // derived from std::exception match no handler and leave unwrapped.
        throw;
    } catch (const SilentAbort&) {
        // Must come before the std::exception handler, which would also match and wrap it, and
        // GuardEntry would then report the abort as an error.
        throw;
    } catch (const std::exception& e) {
        throw ApplicationException(context, e);
    }
}

void SetExceptionHandler(ExceptionHandler handler)
{
    // Installing an empty handler brings back the logging default.
    Handler() = std::move(handler);
}

bool GuardEntry(const std::function<void()>& body) noexcept
{
    try {
        body();
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (const std::exception& e) {
        // The function is noexcept, so an exception escaping from the handler would end the
        // program; it is swallowed here.
        try {
            if (Handler())
                Handler()(e);
            else
                DefaultHandler(e);
        } catch (...) {
        }
        return false;
    } catch (...) {
        try {
            // An exception of unknown type goes to the log even when a handler is installed,
            // wrapped in an Exception to give it a text.
            DefaultHandler(Exception(QStringLiteral("Unknown error")));
        } catch (...) {
        }
        return false;
    }
}

} // namespace kvr
