/*
 * Checks stateless string helpers, mostly with tables whose rows hold the input and the expected
 * result. Each loop adds the row's input to the failure text, so a broken row can be recognised
 * without a debugger. The tests share nothing, so rows and tests can be added or reordered freely.
 */
#include <QStringList>

#include <gtest/gtest.h>

#include "system/exception.h"
#include "system/stringtools.h"

using namespace kvr;

TEST(StringToolsTest, Pad)
{
    struct Case
    {
        QString text;
        int length;
        QChar ch;
        bool left;
        QString expected;
    };
    // The length is a minimum: "TooLongForIt" comes back whole for length 4. With left set, the
    // filling goes in front, so "42" at length 5 becomes "00042".
    const Case cases[] = {
        {"Error", 11, u' ', false, "Error      "},
        {"Information", 11, u' ', false, "Information"},
        {"TooLongForIt", 4, u' ', false, "TooLongForIt"},
        {"42", 5, u'0', true, "00042"},
        {"", 3, u'x', false, "xxx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringTools::Pad(c.text, c.length, c.ch, c.left), c.expected) << c.text.toStdString();
}

TEST(StringToolsTest, CompareVersion)
{
    struct Case
    {
        QString a;
        QString b;
        int expected;
    };
    const Case cases[] = {
        {"3.6.0.10", "3.6.0.9", 1}, // numeric, not text order
        {"3.6.0.9", "3.6.0.10", -1},
        {"", "0.0.0.0", 0},
        {"0.0.0.0", "", 0},
        {"3.6.0.12", "3.6.0.12", 0},
        {"3.6", "3.6.0.1", 0}, // parts of b beyond a's count are not looked at
        {"3.7.0.1", "3.6", 1},
        {"3.5.9.9", "3.6", -1},
        {"3.6.0.1", "3.6", 1}, // missing parts of b count as 0
        {"3.6.0.0", "3.6", 0},
        {"4", "3.9.9.9", 1},
        {"", "0.0.0.1", -1},
        {"3", "", 1},
        {"", "1.0", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringTools::CompareVersion(c.a, c.b), c.expected)
            << c.a.toStdString() << " vs " << c.b.toStdString();
}

TEST(StringToolsTest, CompareVersionRaisesOnAPartThatIsNoInteger)
{
    // The parts before "beta" are equal, so the comparison does reach it.
    EXPECT_THROW(TStringTools::CompareVersion("3.6.beta", "3.6.0"), Exception);
    EXPECT_THROW(TStringTools::CompareVersion("3.6.0.1", "3.x"), Exception);
    EXPECT_THROW(TStringTools::CompareVersion("0.x", ""), Exception) << "even against an empty version";
    // Caught by hand to check the text, which quotes only the offending part and not the whole
    // version.
    try {
        TStringTools::CompareVersion("1.x", "1.0");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "'x' is not a valid integer value");
    }
}

TEST(StringToolsTest, StripLeadingChars)
{
    EXPECT_EQ(TStringTools::StripLeadingChars("00042", u'0'), "42");
    EXPECT_EQ(TStringTools::StripLeadingChars("000", u'0'), "");
    // Blanks and tabs go together with the given character, in any mixture, up to the first other
    // one. Zeros after that stay, as in "7010". A text of nothing but zeros becomes empty, not
    // "0".
    EXPECT_EQ(TStringTools::StripLeadingChars(" \t0 7010", u'0'), "7010");
    EXPECT_EQ(TStringTools::StripLeadingChars("1000", u'0'), "1000");
    EXPECT_EQ(TStringTools::StripLeadingChars("", u'0'), "");
}

TEST(StringToolsTest, IsValidEmail)
{
    struct Case
    {
        QString text;
        bool expected;
    };
    // White space around the address is ignored, inside it is not. For the last part, lengths two
    // and four pass while one and six fail.
    const Case cases[] = {
        {"max@host.de", true},
        {"max.muster@mail.example.info", true},
        {"  max@host.de \r\n", true},
        {"max@host", false},           // two parts only
        {"max@@host.de", false},       // empty part between two separators
        {"max@host.photos", false},    // last part of six letters
        {"max muster@host.de", false}, // blank inside
        {"max@a@host.de", false},      // two "@"
        {".max@host.de", false},       // separator at the start
        {"max@host.de.", false},       // empty last part
        {"max@host.d", false},         // last part of one character
        {"max@host.--", false},        // last part without letter or digit
        {"max@ho+st.de", false},       // part before the last with a foreign character
        {"<max@host.de>", false},
        {"max?@host.de", false},
        {"max.host.de", false}, // no "@"
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringTools::IsValidEmail(c.text), c.expected) << c.text.toStdString();
}

TEST(StringToolsTest, XorStringIsItsOwnInverse)
{
    // The length is given because the text holds a zero byte at index 8, where a plain C string
    // would end.
    const QByteArray plain("Kennwort\x00\xff!", 11);
    const QByteArray scrambled = TStringTools::XorString(plain, 0x5a);
    ASSERT_EQ(scrambled.size(), plain.size());
    EXPECT_EQ(quint8(scrambled[0]), quint8('K' ^ 0x5a));
    // A zero byte turns into the key itself, and 0xff into its complement 0xa5. The casts matter
    // because char may be signed, and 0xa5 would then compare as a negative number.
    EXPECT_EQ(quint8(scrambled[8]), 0x5a);
    EXPECT_EQ(quint8(scrambled[9]), 0xa5);
    EXPECT_EQ(TStringTools::XorString(scrambled, 0x5a), plain);
    EXPECT_EQ(TStringTools::XorString(plain, 0), plain);
}

TEST(StringToolsTest, LastToken)
{
    struct Case
    {
        QString text;
        QString expected;
    };
    // One delimiter at the end is dropped first, then the text after the last remaining one is
    // taken. With two at the end, one remains and nothing follows it, so the result is empty.
    const Case cases[] = {
        {"C:\\Bilder\\Urlaub", "Urlaub"},
        {"C:\\Bilder\\Urlaub\\", "Urlaub"}, // one delimiter at the end is ignored
        {"Urlaub", "Urlaub"},
        {"", ""},
        {"\\", ""},
        {"a\\\\", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringTools::LastToken(c.text, u'\\'), c.expected) << c.text.toStdString();
}

TEST(StringToolsTest, MatchesPattern)
{
    struct Case
    {
        QString pattern;
        QString text;
        bool expected;
    };
    // A star stands for exactly one character of any kind, even a dot, so both texts need the same
    // length: "IMG_*.JPG" has 9 characters and "img_0001.jpg" has 12.
    const Case cases[] = {
        {"IMG_****.JPG", "img_0001.jpg", true},
        {"IMG_*.JPG", "img_0001.jpg", false}, // lengths differ
        {"IMG_****.JPG", "img_0001.png", false},
        {"****", "ab.c", true},
        {"", "", true},
        {"ÄBC", "äbc", false}, // only ASCII letters ignore case
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStringTools::MatchesPattern(c.pattern, c.text), c.expected)
            << c.pattern.toStdString() << " / " << c.text.toStdString();
}

TEST(StringToolsTest, IndexOfContainingIsCaseSensitive)
{
    const QStringList list = {"Norton Internet Security", "AVIRA AntiVir", "Avira Free Antivirus"};
    // Index 1 holds the same word in capitals and is passed over, hence 2.
    EXPECT_EQ(TStringTools::IndexOfContaining("Avira", list), 2);
    EXPECT_EQ(TStringTools::IndexOfContaining("AVIRA", list), 1);
    EXPECT_EQ(TStringTools::IndexOfContaining("Norton", list), 0);
    EXPECT_EQ(TStringTools::IndexOfContaining("Kaspersky", list), -1);
    EXPECT_EQ(TStringTools::IndexOfContaining("x", {}), -1);
}
