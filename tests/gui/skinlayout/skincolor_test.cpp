/*
 * Checks how colour texts of a skin become QColor values: by name, as hexadecimal or decimal
 * numbers, or through the system palette. The fixture replaces the application palette with one of
 * distinct colours before each test and puts the old one back afterwards. The tests compare the
 * results of TSkinColor with fixed colours or with that palette, and separate texts that mean no
 * colour from texts that are refused.
 */
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include "gui/skinlayout/skincolor.h"
#include "skinlayouttest.h"
#include "support/qtprint.h"
#include "support/thrownmessage.h"

namespace kvr::test {
namespace {

// Every role a system colour may come from gets a colour of its own, so that a wrong role shows.
class SkinColorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The palette belongs to the whole application, so tests running later would otherwise
        // inherit the made-up colours.
        m_saved = QGuiApplication::palette();
        QPalette palette;
        // Sixteen roles in steps of 10 give red values from 10 to 160, which stay unique and below
        // 255. A seventeenth role would still fit.
        int shade = 10;
        for (const QPalette::ColorRole role :
             {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button,
              QPalette::ButtonText, QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark,
              QPalette::Shadow, QPalette::Highlight, QPalette::HighlightedText, QPalette::ToolTipBase,
              QPalette::ToolTipText, QPalette::Link}) {
            palette.setColor(QPalette::All, role, QColor(shade, 200, 100));
            shade += 10;
        }
        // Has to follow the loop, which sets Text for all groups, the disabled one included.
        // clGrayText is expected to come from this colour.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(1, 2, 3));
        QGuiApplication::setPalette(palette);
    }
    void TearDown() override { QGuiApplication::setPalette(m_saved); }

    // Reads the palette at the time of the call, so expected values must be built after SetUp, as
    // the table inside the test does.
    static QColor Role(QPalette::ColorRole role)
    {
        return QGuiApplication::palette().color(QPalette::Active, role);
    }

private:
    QPalette m_saved;
};

// The lowest byte of a number is red and the third is blue: $00336699 has red 99, green 66 and
// blue 33, and 16711680, which is $FF0000, is pure blue. Names ignore case, surrounding blanks are
// dropped, and short hexadecimal numbers are accepted.
TEST_F(SkinColorTest, NamesAndNumbersAreBlueGreenRed)
{
    const struct
    {
        const char* text;
        QColor expected;
    } cases[] = {
        {"clBlack", QColor(0, 0, 0)},
        {"clMaroon", QColor(0x80, 0, 0)},
        {"clNavy", QColor(0, 0, 0x80)},
        {"clRed", QColor(255, 0, 0)},
        {"CLYELLOW", QColor(255, 255, 0)},
        {"clblue", QColor(0, 0, 255)},
        {"clTeal", QColor(0, 0x80, 0x80)},
        {"clMoneyGreen", QColor(0xC0, 0xDC, 0xC0)},
        {"clSkyBlue", QColor(0xA6, 0xCA, 0xF0)},
        {"clCream", QColor(0xFF, 0xFB, 0xF0)},
        {"clMedGray", QColor(0xA0, 0xA0, 0xA4)},
        {"$0000FFFF", QColor(255, 255, 0)},
        {"$00FF0000", QColor(0, 0, 255)},
        {"$00336699", QColor(0x99, 0x66, 0x33)},
        {"$ff", QColor(255, 0, 0)},
        {"0x0000FF00", QColor(0, 255, 0)},
        {"255", QColor(255, 0, 0)},
        {"16711680", QColor(0, 0, 255)},
        {" $00F4F4F4 ", QColor(0xF4, 0xF4, 0xF4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSkinColor::Parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// A top byte of $80 or $FF marks a system colour, whose low byte picks the entry: -16777201 is
// -16777216 + 15, thus $FF00000F, the same entry as clBtnFace. Names need not match the role of
// similar name: clWindow comes from Base and clWindowText from Text.
TEST_F(SkinColorTest, SystemColoursComeFromThePalette)
{
    const struct
    {
        const char* text;
        QColor expected;
    } cases[] = {
        {"clBtnFace", Role(QPalette::Button)},
        {"$8000000F", Role(QPalette::Button)},
        {"$FF00000F", Role(QPalette::Button)},
        {"-16777201", Role(QPalette::Button)}, // $FF00000F as a signed number
        {"clWindow", Role(QPalette::Base)},
        {"clWindowText", Role(QPalette::Text)},
        {"clMenuText", Role(QPalette::WindowText)},
        {"clHighlight", Role(QPalette::Highlight)},
        {"clHighlightText", Role(QPalette::HighlightedText)},
        {"clBtnText", Role(QPalette::ButtonText)},
        {"clBtnShadow", Role(QPalette::Dark)},
        {"clBtnHighlight", Role(QPalette::Light)},
        {"cl3DDkShadow", Role(QPalette::Shadow)},
        {"cl3DLight", Role(QPalette::Midlight)},
        {"clInfoBk", Role(QPalette::ToolTipBase)},
        {"clInfoText", Role(QPalette::ToolTipText)},
        {"clHotLight", Role(QPalette::Link)},
        {"clAppWorkSpace", Role(QPalette::Mid)},
        {"clMenuBar", Role(QPalette::Window)},
        {"clGrayText", QColor(1, 2, 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSkinColor::Parse(QString::fromLatin1(c.text)), c.expected) << c.text;
}

// These texts are accepted without an error and give an invalid QColor, so callers must test
// isValid before painting with the result.
TEST_F(SkinColorTest, NoneAndDefaultAreNoColour)
{
    for (const char* text : {"clNone", "CLNONE", "$1FFFFFFF", "clDefault", "$20000000"})
        EXPECT_FALSE(TSkinColor::Parse(QString::fromLatin1(text)).isValid()) << text;
}

TEST_F(SkinColorTest, OtherTextsAreRefused)
{
    // The HTML notation and plain colour words are refused too, as are trailing letters and a
    // number of nine hexadecimal digits, which exceeds 32 bits.
    for (const char* text : {"", "clNoSuchColour", "white", "$", "$XYZ", "12abc", "#FF0000", "$1FFFFFFFF"}) {
        const QString input = QString::fromLatin1(text);
        EXPECT_EQ(ThrownMessage([&] { TSkinColor::Parse(input); }),
                  QStringLiteral("'%1' is not a valid integer value").arg(input));
        // Magenta is a marker: a failed TryParse must leave the caller's colour as it was.
        QColor color(Qt::magenta);
        EXPECT_FALSE(TSkinColor::TryParse(input, color)) << text;
        EXPECT_EQ(color, QColor(Qt::magenta)) << text;
    }
    QColor color;
    EXPECT_TRUE(TSkinColor::TryParse(QStringLiteral("clLime"), color));
    EXPECT_EQ(color, QColor(0, 255, 0));
}

} // namespace
} // namespace kvr::test
