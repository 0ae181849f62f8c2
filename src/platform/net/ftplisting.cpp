#include "platform/net/ftplisting.h"

#include <QRegularExpression>
#include <QStringList>

namespace kvr {

bool TFtpListing::ParseLine(const QString& line, TFtpEntry& entry)
{
    // -rw-r--r--   1 owner    group        1234 Jan 01 12:00 name with blanks
    static const QRegularExpression unixLine(QStringLiteral(
        R"(^([-dlbcps])[-rwxsStTl]{9}\S*\s+\d+\s+\S+\s+(?:\S+\s+)?(\d+)\s+[A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    // 01-31-24  09:15PM       <DIR>          name
    static const QRegularExpression dosLine(
        QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));

    QRegularExpressionMatch match = unixLine.match(line);
    if (match.hasMatch()) {
        const QChar type = match.captured(1).at(0);
        entry.isDir = type == QLatin1Char('d');
        entry.size = match.captured(2).toLongLong();
        entry.name = match.captured(3);
        if (type == QLatin1Char('l')) {
            const int arrow = entry.name.indexOf(QStringLiteral(" -> "));
            if (arrow >= 0)
                entry.name.truncate(arrow);
        }
        return !entry.name.isEmpty();
    }
    match = dosLine.match(line);
    if (match.hasMatch()) {
        entry.isDir = match.captured(1) == QStringLiteral("<DIR>");
        entry.size = entry.isDir ? -1 : match.captured(1).toLongLong();
        entry.name = match.captured(2);
        return !entry.name.isEmpty();
    }
    return false;
}

QList<TFtpEntry> TFtpListing::Parse(const QString& text)
{
    QList<TFtpEntry> entries;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        TFtpEntry entry;
        if (ParseLine(line, entry) && entry.name != QStringLiteral(".") && entry.name != QStringLiteral(".."))
            entries.append(entry);
    }
    return entries;
}

} // namespace kvr
