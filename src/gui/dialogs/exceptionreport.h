#pragma once

// What the error dialog shows, worked out without a widget.

#include <exception>
#include <optional>

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "settings/application/exceptionreporter.h"

namespace kvr {

/// The contents of one error report: the message, which picture, whether details are offered and
/// the details text (the error's context chain and the log's last lines).
class TExceptionReport
{
public:
    /// How many lines of today's log the details end with.
    static constexpr int LogLineCount = 20;

    /// A report of an error: the message replaces the error's own text when given; details are
    /// offered for an error that carries context or when a message was given.
    static TExceptionReport ForException(TExceptionKind kind, const QString& message, const std::exception& e,
                                         const QString& logText);
    /// A report of a message with a ready details text; details are offered when it is not empty.
    static TExceptionReport ForMessage(TExceptionKind kind, const QString& details, const QString& message);

    const QString& Message() const { return m_message; }
    const QString& Details() const { return m_details; }
    bool DetailsEnabled() const { return m_detailsEnabled; }
    /// Only a warning shows the warning picture; errors and information show the error picture.
    bool ShowsWarningPicture() const { return m_kind == TExceptionKind::Warning; }
    /// Message and details together, as put on the clipboard.
    QString ClipboardText() const;

    /// The last `count` non-empty lines of `text`.
    static QStringList LastLines(const QString& text, int count);
    /// The text of today's log; empty when it cannot be read.
    static QString ReadTodaysLog();

    /// The bounds a self-sizing dialog takes for text of `content` size (widest line, total height):
    /// it grows to at most 80 % of the screen's width and 70 % of its height and is centred; nothing
    /// when the form's size already holds the text.
    static std::optional<QRect> AutoSizeBounds(const QSize& form, const QSize& content, const QSize& screen);

private:
    TExceptionKind m_kind = TExceptionKind::Error;
    QString m_message;
    QString m_details;
    bool m_detailsEnabled = false;
};

} // namespace kvr
