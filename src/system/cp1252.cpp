/*
 * Converts between QString and Windows-1252 with one small table for 0x80 to 0x9F; the other bytes
 * equal their code points. Encoding searches the table by character and decoding indexes it by
 * byte, so both directions stay in step when the table changes.
 */
#include "system/cp1252.h"

#include <array>

#include <QList>

namespace kvr {

namespace {

// 0x80..0x9F; 0 marks the five bytes that have no character (they map to the C1 control of the same value).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

} // namespace

int TCp1252::ByteFor(char32_t codePoint)
{
    // ASCII and 0xA0 to 0xFF have the same numbers in Unicode and in Windows-1252, so they need no
    // table.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == codePoint)
            return static_cast<int>(0x80 + i);
    }
    // The unassigned bytes round-trip through their C1 controls.
    if (codePoint == 0x81 || codePoint == 0x8D || codePoint == 0x8F || codePoint == 0x90 || codePoint == 0x9D)
        return static_cast<int>(codePoint);
    return -1;
}

TCp1252::EncodeResult TCp1252::Encode(const QString& text, const ReplacementRule& rule)
{
    EncodeResult result;
    result.bytes.reserve(text.size());
    // Working on whole code points means a character stored as a surrogate pair asks the rule once
    // and yields one replacement, not two.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint cp : codePoints) {
        const int byte = ByteFor(cp);
        if (byte >= 0) {
            result.bytes.append(static_cast<char>(byte));
            continue;
        }
        QByteArray replacement = rule ? rule(cp) : QByteArray();
        if (replacement.isEmpty())
            replacement = "?";
        result.bytes.append(replacement);
        // Records the original character even when the rule supplied a fitting replacement.
        result.replaced.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
    }
    return result;
}

QByteArray TCp1252::ToBytes(const QString& text)
{
    return Encode(text).bytes;
}

QString TCp1252::Decode(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed, where byte 0x80 would be -128 and miss the range test below.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            text.append(QChar(kHigh[b - 0x80]));
        else
            text.append(QChar(static_cast<char16_t>(b)));
    }
    return text;
}

} // namespace kvr
