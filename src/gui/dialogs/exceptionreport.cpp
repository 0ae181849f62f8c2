/*
 * Works out the texts and the size of the error dialog without touching a widget. ForException and
 * ForMessage each build a complete report, which is then only read. The log text is passed in by
 * the caller, for instance from ReadTodaysLog, so building a report needs no file.
 */
#include "gui/dialogs/exceptionreport.h"

#include <cmath>

#include <QFile>
#include <QRegularExpression>

#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TExceptionReport TExceptionReport::ForException(TExceptionKind kind, const QString& message,
                                                const std::exception& e, const QString& logText)
{
    TExceptionReport report;
    report.m_kind = kind;
    report.m_message = message.isEmpty() ? ExceptionMessage(e) : message;
    // The pointer form of dynamic_cast yields null for other exceptions instead of throwing. The
    // flag only governs whether details are offered; the text is built either way.
    report.m_detailsEnabled = dynamic_cast<const ApplicationException*>(&e) != nullptr || !message.isEmpty();
    QString details = ExceptionDump(e).join(QLatin1Char('\n'));
    const QStringList logLines = LastLines(logText, LogLineCount);
    if (!logLines.isEmpty())
        details += QStringLiteral("\n\nLetzte Einträge des Protokolls:\n") + logLines.join(QLatin1Char('\n'));
    report.m_details = details;
    return report;
}

TExceptionReport TExceptionReport::ForMessage(TExceptionKind kind, const QString& details,
                                              const QString& message)
{
    TExceptionReport report;
    report.m_kind = kind;
    report.m_message = message;
    // Works on a copy, as the parameter is const, and leaves plain line feeds like those
    // ForException uses.
    report.m_details = QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    report.m_detailsEnabled = !details.isEmpty();
    return report;
}

QString TExceptionReport::ClipboardText() const
{
    return m_details.isEmpty() ? m_message : m_message + QStringLiteral("\n\n") + m_details;
}

QStringList TExceptionReport::LastLines(const QString& text, int count)
{
    // Empty lines are dropped before counting, so they do not use up the limit.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines;
}

QString TExceptionReport::ReadTodaysLog()
{
    QFile file(TLogFile::Instance().GetLogFileName());
    // An unreadable log gives an empty text, for which ForException leaves out the log section.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

std::optional<QRect> TExceptionReport::AutoSizeBounds(const QSize& form, const QSize& content,
                                                      const QSize& screen)
{
    int width = form.width();
    // A side grows only if the text exceeds it. For a form 400 wide, text of 1200 and a screen of
    // 1000, the result is min(800, 1200) = 800.
    if (width < content.width())
        width = std::min(static_cast<int>(std::lround(screen.width() * 0.8)), content.width());
    int height = form.height();
    if (height < content.height())
        height = std::min(static_cast<int>(std::lround(screen.height() * 0.7)), content.height());
    if (width == form.width() && height == form.height())
        return std::nullopt;
    // Centred on a screen whose origin is 0,0: a width of 800 on 1000 gives left = 100.
    const int left = static_cast<int>(std::lround(screen.width() / 2.0 - width / 2.0));
    const int top = static_cast<int>(std::lround(screen.height() / 2.0 - height / 2.0));
    return QRect(left, top, width, height);
}

} // namespace kvr
