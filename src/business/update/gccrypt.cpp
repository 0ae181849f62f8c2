/*
 * Turns bytes into Base64 text through a fixed chain in which each step takes the output of the
 * one before: XOR, hexadecimal, group digits, complement, encoding. Both Encrypt overloads share
 * that chain; the shorter one only supplies a clock-seeded random digit source, so a fixed source
 * makes the result repeatable.
 */
#include "business/update/gccrypt.h"

#include <algorithm>
#include <chrono>
#include <random>

#include <QCryptographicHash>

#include "system/logfile.h"

namespace kvr {

QByteArray TGcCrypt::Encrypt(const QByteArray& data, const QByteArray& keyPhrase)
{
    std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int> digit(1, 9);
    return Encrypt(data, keyPhrase, [&] { return digit(generator); });
}

QByteArray TGcCrypt::Encrypt(const QByteArray& data, const QByteArray& keyPhrase, const TDigitSource& digits)
{
    // The key is grown to the size of the data because XorWithKey indexes it by data position and
    // does not wrap around.
    const QByteArray hex = ToHex(XorWithKey(data, Key(keyPhrase, data.size())));
    const QByteArray result = Invert(InsertDigits(hex, digits)).toBase64();
    TLogFile::Instance().Log(QStringLiteral("E (base64) :") + QString::fromLatin1(result), TLogLevel::Debug);
    return result;
}

QByteArray TGcCrypt::Key(const QByteArray& keyPhrase, qsizetype length)
{
    QByteArray key = QCryptographicHash::hash(keyPhrase, QCryptographicHash::Md5).toHex();
    // Each round adds half the current length: 32, 48, 72, 108 and so on, so 50 data bytes get a
    // 72-character key.
    while (key.size() < length)
        key += key.left(key.size() / 2);
    return key;
}

QByteArray TGcCrypt::XorWithKey(const QByteArray& data, const QByteArray& key)
{
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        result[i] = static_cast<char>(data[i] ^ key[i]);
    return result;
}

QByteArray TGcCrypt::ToHex(const QByteArray& data)
{
    return data.toHex();
}

QByteArray TGcCrypt::Invert(const QByteArray& data)
{
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        result[i] = static_cast<char>(~static_cast<unsigned char>(data[i]));
    return result;
}

QByteArray TGcCrypt::InsertDigits(const QByteArray& hex, const TDigitSource& digits)
{
    QByteArray result;
    result.reserve(hex.size() + hex.size() / 2 + 1);
    for (qsizetype pos = 0; pos < hex.size();) {
        // The clamp keeps the length to one digit and above zero; with 0, pos would stand still
        // and the loop would not end. For "4a6f21" and the lengths 4 and 5 the result is
        // "44a6f521".
        const int n = std::clamp(digits(), 1, 9);
        result += static_cast<char>('0' + n);
        result += hex.mid(pos, n);
        pos += n;
    }
    return result;
}

} // namespace kvr
