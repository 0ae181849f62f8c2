#pragma once

// Small text functions shared by every part of the program.

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

namespace kvr {

/// Padding, version comparison, e-mail syntax check, pattern match and the one-byte XOR transform.
class TStringTools
{
public:
    TStringTools() = delete;

    /// Adds `ch` on the right (or on the left when `left`) until `text` has `length` characters;
    /// longer texts stay unchanged.
    static QString Pad(const QString& text, int length, QChar ch, bool left = false);

    /// Compares dotted integer versions: -1 when a < b, 0 when equal, 1 when a > b. An empty version
    /// counts as "0.0.0.0"; parts of b beyond a's count are ignored, missing parts of b count as 0.
    /// A part that is not an integer raises an Exception.
    static int CompareVersion(const QString& a, const QString& b);

    /// Removes every leading character whose code is not greater than `ch`'s.
    static QString StripLeadingChars(const QString& text, QChar ch);

    static bool IsValidEmail(const QString& text);

    /// Every byte XOR-ed with `key`; the same call undoes it.
    static QByteArray XorString(const QByteArray& text, quint8 key);

    /// The part after the last `delimiter` (the whole text when there is none); one delimiter at the
    /// very end is ignored.
    static QString LastToken(const QString& text, QChar delimiter);

    /// Same length, and every position matches: "*" matches any one character, other characters
    /// compare ignoring the case of ASCII letters.
    static bool MatchesPattern(const QString& pattern, const QString& text);

    /// Index of the first entry of `list` that contains `text` (case-sensitive), -1 when none.
    static int IndexOfContaining(const QString& text, const QStringList& list);
};

} // namespace kvr
