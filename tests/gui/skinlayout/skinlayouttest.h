#pragma once

// Readable failure output of the Qt values the skin layout tests compare, and log lines to look for.

#include <ostream>

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "system/logfile.h"

inline void PrintTo(const QColor& color, std::ostream* out)
{
    if (!color.isValid())
        *out << "QColor(invalid)";
    else
        *out << "QColor(" << color.red() << ", " << color.green() << ", " << color.blue() << ", "
             << color.alpha() << ")";
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
}

inline void PrintTo(const QPoint& point, std::ostream* out)
{
    *out << "QPoint(" << point.x() << ", " << point.y() << ")";
}

inline void PrintTo(const QSize& size, std::ostream* out)
{
    *out << "QSize(" << size.width() << ", " << size.height() << ")";
}

namespace kvr::test {

/// A log line's text after its time stamp: the padded level and the message.
inline QString Logged(TLogLevel level, const QString& message)
{
    return TLogFile::LevelName(level).leftJustified(11, QLatin1Char(' ')) + QStringLiteral("   ") + message;
}

} // namespace kvr::test
