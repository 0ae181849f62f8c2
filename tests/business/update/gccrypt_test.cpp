// The user service's text scrambler against worked values and its own undo.
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "business/update/gccrypt.h"

namespace kvr {
namespace {

// The worked values below hold for this phrase only; another phrase changes the key and every
// scrambled text.
const QByteArray kPhrase = "abcdefgh";

/// Hands out the given group lengths in turn.
TGcCrypt::TDigitSource Draws(std::vector<int> draws)
{
    // The position lives inside the closure and moves on with each call. Asking for more lengths
    // than given makes at() throw, so a test also notices when too many groups are drawn.
    return [draws = std::move(draws), next = std::size_t{0}]() mutable { return draws.at(next++); };
}

/// What the user service does: Base64, complement, digit-led groups, hexadecimal, XOR with the key.
QByteArray Undo(const QByteArray& scrambled, const QByteArray& phrase)
{
    const QByteArray plain = TGcCrypt::Invert(QByteArray::fromBase64(scrambled));
    QByteArray hex;
    for (qsizetype i = 0; i < plain.size();) {
        const int n = plain[i] - '0';
        EXPECT_TRUE(n >= 1 && n <= 9) << "group digit at " << i;
        // EXPECT only reports, so the loop has to be left here. A slash, for example, gives n =
        // -1, and i would then never move on.
        if (n < 1 || n > 9)
            return {};
        // The last group may be shorter than its digit says: mid() returns what is left, and the
        // next step ends the loop. "132d698" splits into 3, d6 and 8, which gives "3d68".
        hex += plain.mid(i + 1, n);
        i += 1 + n;
    }
    const QByteArray x = QByteArray::fromHex(hex);
    return TGcCrypt::XorWithKey(x, TGcCrypt::Key(phrase, x.size()));
}

TEST(GcCryptTest, WorkedValues)
{
    EXPECT_EQ(TGcCrypt::Key(kPhrase, 2), "e8dc4081b13434b45189a720b77b6818");
    // The text is combined with the characters of the hex key, not with the bytes they stand for:
    // X (58) with e (65) gives 3d, P (50) with 8 (38) gives 68.
    EXPECT_EQ(TGcCrypt::ToHex(TGcCrypt::XorWithKey("XP", TGcCrypt::Key(kPhrase, 2))), "3d68");
    EXPECT_EQ(TGcCrypt::InsertDigits("3d68", Draws({1, 2, 9})), "132d698");
    // One group of 9 takes all four hex digits, giving "93d68", which is then complemented and
    // written as Base64.
    EXPECT_EQ(TGcCrypt::Encrypt("XP", kPhrase, Draws({9})), "xsybycc=");
    EXPECT_EQ(TGcCrypt::Encrypt("XP", kPhrase, Draws({1, 2, 9})), "zszNm8nGxw==");
    EXPECT_EQ(TGcCrypt::Encrypt("", kPhrase, Draws({})), "");
    EXPECT_EQ(TGcCrypt::Encrypt("", kPhrase), "");
}

TEST(GcCryptTest, KeyGrowsByItsFirstHalf)
{
    const QByteArray md5 = TGcCrypt::Key(kPhrase, 0);
    ASSERT_EQ(md5.size(), 32);
    const QByteArray key40 = TGcCrypt::Key(kPhrase, 40);
    EXPECT_EQ(key40, md5 + md5.left(16));
    // Each step adds half of the current length: 32, 48, 72, 108. So 49 needs the second step and
    // 73 the third.
    EXPECT_EQ(TGcCrypt::Key(kPhrase, 49).size(), 72);
    EXPECT_EQ(TGcCrypt::Key(kPhrase, 73).size(), 108);
}

TEST(GcCryptTest, RandomTextsUndoToThemselves)
{
    // The fixed seed repeats the same texts in each run; the group lengths are drawn by Encrypt
    // itself.
    std::mt19937 generator(4711);
    std::uniform_int_distribution<int> byte(0, 255);
    // Up to 120 bytes, so that the texts pass each key length from 32 to 108. The empty text is
    // covered by the worked values.
    std::uniform_int_distribution<int> length(1, 120);
    for (int round = 0; round < 200; ++round) {
        QByteArray data;
        for (int i = length(generator); i > 0; --i)
            data += static_cast<char>(byte(generator));
        const QByteArray scrambled = TGcCrypt::Encrypt(data, kPhrase);
        ASSERT_EQ(Undo(scrambled, kPhrase), data) << data.toHex().constData();
    }
}

TEST(GcCryptTest, TheSameTextScramblesDifferentlyAndUndoesTheSame)
{
    const QByteArray data = "UK";
    QByteArray first = TGcCrypt::Encrypt(data, kPhrase);
    QByteArray second = first;
    // Random group lengths: a handful of tries gives a different form.
    for (int i = 0; i < 20 && second == first; ++i)
        second = TGcCrypt::Encrypt(data, kPhrase);
    EXPECT_NE(first, second);
    EXPECT_EQ(Undo(first, kPhrase), data);
    EXPECT_EQ(Undo(second, kPhrase), data);
}

} // namespace
} // namespace kvr
