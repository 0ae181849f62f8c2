/*
 * Checks the Windows-1252 conversion in both directions, including the report of characters it
 * cannot map, and finally compares the written bytes with iconv's independent reading of them.
 */
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "system/cp1252.h"

using namespace kvr;

TEST(Cp1252Test, EncodesLatinAndTheHighRange)
{
    // The literals are split because a hex escape takes in every hex digit that follows: "\xDFe"
    // would be read as one escape. The same holds for the F after \x84.
    EXPECT_EQ(TCp1252::ToBytes(QStringLiteral("Größe 5 €")), QByteArray("Gr\xF6\xDF"
                                                                        "e 5 \x80"));
    EXPECT_EQ(TCp1252::ToBytes(QStringLiteral("„Foto“ – Š")), QByteArray("\x84"
                                                                         "Foto\x93 \x96 \x8A"));
}

TEST(Cp1252Test, EveryByteDecodesAndEncodesBackToItself)
{
    // Includes the five bytes Windows-1252 leaves unassigned, such as 0x81, which must survive the
    // round trip too.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const TCp1252::EncodeResult back = TCp1252::Encode(TCp1252::Decode(all));
    EXPECT_EQ(back.bytes, all);
    EXPECT_TRUE(back.replaced.isEmpty());
}

TEST(Cp1252Test, UnmappableCharactersAreReplacedAndReported)
{
    // U+1F600 occupies two UTF-16 units in the QString but must give a single question mark.
    const QString text = QStringLiteral("a\u0141b\U0001F600c");
    const TCp1252::EncodeResult plain = TCp1252::Encode(text);
    EXPECT_EQ(plain.bytes, QByteArray("a?b?c"));
    EXPECT_EQ(plain.replaced, QStringLiteral("\u0141\U0001F600"));

    // An empty answer from the rule falls back to the question mark, so only U+0141 becomes "L".
    const TCp1252::EncodeResult ruled =
        TCp1252::Encode(text, [](char32_t cp) { return cp == 0x141 ? QByteArray("L") : QByteArray(); });
    EXPECT_EQ(ruled.bytes, QByteArray("aLb?c"));
}

TEST(Cp1252Test, IconvReadsWhatWeWrite)
{
    const QString text = QStringLiteral("Straße Öl € „x“ … ™ œ ž Ÿ");
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("WINDOWS-1252"),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8")});
    ASSERT_TRUE(iconv.waitForStarted());
    iconv.write(TCp1252::ToBytes(text));
    // iconv reads until end of input, so it would not finish with the channel open.
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished());
    EXPECT_EQ(iconv.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), text);
}
