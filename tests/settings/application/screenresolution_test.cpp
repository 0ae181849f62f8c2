// The screen resolution and the order file-name counter.
#include <gtest/gtest.h>

#include "settings/application/auftragfilenamenummernkreis.h"
#include "settings/application/screenresolution.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

TEST(ScreenResolutionTest, ParsesWidthAndHeightOrRaises)
{
    struct Case
    {
        const char* text;
        int width;
        int height;
        // A null pointer marks a row that must parse; otherwise this is the full message expected,
        // and width and height are not looked at.
        const char* error;
    };
    // Exactly two parts around one "x" are wanted, in either case and with blanks allowed. "0x768"
    // is split like the others, into 0 and 768, and refused for its zero width. In "widexhigh" the
    // width is converted first, so the error names "wide".
    const Case cases[] = {
        {"1024x768", 1024, 768, nullptr},
        {"1024X768", 1024, 768, nullptr},
        {" 800 x 600 ", 800, 600, nullptr},
        {"1024x768x2", 0, 0, "Value 1024x768x2 is not a valid resolution string [Width]x[Height]"},
        {"1024", 0, 0, "Value 1024 is not a valid resolution string [Width]x[Height]"},
        {"1024*768", 0, 0, "Value 1024*768 is not a valid resolution string [Width]x[Height]"},
        {"0x768", 0, 0, "Value 0x768 is not a valid resolution string [Width]x[Height]"},
        {"widexhigh", 0, 0, "'wide' is not a valid integer value"},
        {"1024x", 0, 0, "'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        if (c.error == nullptr) {
            const TScreenResolution resolution(text);
            EXPECT_EQ(resolution.Width(), c.width) << c.text;
            EXPECT_EQ(resolution.Height(), c.height) << c.text;
            // A resolution that comes from text is fixed from the start.
            EXPECT_TRUE(resolution.Fixed()) << c.text;
        } else {
            EXPECT_EQ(test::ThrownMessage([&] { TScreenResolution resolution(text); }),
                      QString::fromUtf8(c.error));
        }
    }
}

TEST(ScreenResolutionTest, FixedResolutionIgnoresTheDisplay)
{
    TScreenResolution display = TScreenResolution::CreateSize(1280, 1024);
    EXPECT_FALSE(display.Fixed());
    // The result tells whether the size changed, so setting the present size again returns false.
    EXPECT_FALSE(display.SetSize(1280, 1024));
    EXPECT_TRUE(display.SetSize(1920, 1080));
    EXPECT_EQ(display.AsString(), QStringLiteral("1920x1080"));

    TScreenResolution fixed(QStringLiteral("1024x768"));
    // A fixed resolution refuses the new size: it reports no change and keeps its old value.
    EXPECT_FALSE(fixed.SetSize(1920, 1080));
    EXPECT_EQ(fixed.AsString(), QStringLiteral("1024x768"));

    EXPECT_TRUE(fixed.Fits(display));
    EXPECT_FALSE(display.Fits(fixed));
    // An equal size still fits, while one line less in height, 767 against 768, is enough to fail.
    EXPECT_TRUE(fixed.Fits(TScreenResolution::CreateSize(1024, 768)));
    EXPECT_FALSE(fixed.Fits(TScreenResolution::CreateSize(1024, 767)));
}

TEST(AuftragFilenameNummernkreisTest, CountsFromTheValueSet)
{
    TAuftragFilenameNummernkreis counter;
    EXPECT_EQ(counter.Next(), 1);
    EXPECT_EQ(counter.Next(), 2);
    counter.SetValue(17);
    // The counter steps first and then returns the new number, so the value set is the last one
    // used: 17 is followed by 18, and a reset to 0 by 1.
    EXPECT_EQ(counter.Next(), 18);
    counter.Reset();
    EXPECT_EQ(counter.Value(), 0);
    EXPECT_EQ(counter.Next(), 1);
}

} // namespace
} // namespace kvr
