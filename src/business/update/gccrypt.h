#pragma once

// The text scrambler of the lab's user service.

#include <functional>

#include <QByteArray>

namespace kvr {

/// Scrambles a short text so that the lab's user service, which shares the key phrase, can undo it:
/// XOR with a key grown from the phrase's MD5, hexadecimal digits in groups each led by its length
/// digit 1-9, every byte complemented, Base64. Holds no state.
class TGcCrypt
{
public:
    /// Draws the next group length, 1 to 9.
    using TDigitSource = std::function<int()>;

    TGcCrypt() = delete;

    /// The scrambled form of `data` (8-bit text) under `keyPhrase`; the group lengths are random.
    /// Logs the result at Debug level; the key and the steps in between are never logged.
    static QByteArray Encrypt(const QByteArray& data, const QByteArray& keyPhrase);
    /// Encrypt with the group lengths drawn from `digits`.
    static QByteArray Encrypt(const QByteArray& data, const QByteArray& keyPhrase,
                              const TDigitSource& digits);

    /// The key for `length` bytes: the lower-case hexadecimal MD5 of the phrase, grown by its own first
    /// half until it is at least that long.
    static QByteArray Key(const QByteArray& keyPhrase, qsizetype length);
    /// `data` XOR `key`, byte by byte over the length of `data` (`key` is at least as long).
    static QByteArray XorWithKey(const QByteArray& data, const QByteArray& key);
    /// Two lower-case hexadecimal digits per byte.
    static QByteArray ToHex(const QByteArray& data);
    /// Every byte complemented.
    static QByteArray Invert(const QByteArray& data);
    /// `hex` cut into groups, each led by its length digit drawn from `digits`; the last group may be
    /// shorter than its digit says.
    static QByteArray InsertDigits(const QByteArray& hex, const TDigitSource& digits);
};

} // namespace kvr
