#pragma once

// Windows-1252, the 8-bit code of the lab's text files and URL query values.

#include <functional>

#include <QByteArray>
#include <QChar>
#include <QString>

namespace kvr {

/// Encodes and decodes Windows-1252. Characters the code cannot hold are never dropped silently: the
/// encoder asks a replacement rule, and without one writes "?" and counts the character.
class TCp1252
{
public:
    /// Answers the byte(s) to write for a character that Windows-1252 cannot hold; an empty answer
    /// falls back to "?".
    using ReplacementRule = std::function<QByteArray(char32_t codePoint)>;

    struct EncodeResult
    {
        QByteArray bytes;
        /// The characters that were replaced, in the order met.
        QString replaced;
    };

    static EncodeResult Encode(const QString& text, const ReplacementRule& rule = {});
    /// Encode(text).bytes.
    static QByteArray ToBytes(const QString& text);
    /// Every byte has a meaning; the five bytes Windows-1252 leaves unassigned decode to U+0081 etc.
    static QString Decode(const QByteArray& bytes);
    /// The byte for `codePoint`, or -1 when the code has none.
    static int ByteFor(char32_t codePoint);
};

} // namespace kvr
