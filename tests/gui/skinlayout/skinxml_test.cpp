/*
 * Covers the TSkinXml helpers that read skin descriptions: finding child elements, converting
 * attributes to booleans and integers, and choosing the variant of an element for a screen
 * resolution. Small XML snippets are parsed by Root and handed to the static helpers, whose
 * results or exception messages are compared. A default stands in for an absent attribute but not
 * for a malformed one, which still throws.
 */
#include <QDomDocument>

#include <gtest/gtest.h>

#include "gui/skinlayout/skinxml.h"
#include "support/qtprint.h"
#include "support/thrownmessage.h"

namespace kvr::test {
namespace {

// Prints the XML when it does not parse. The element keeps its shared data alive after the local
// document is gone.
QDomElement Root(const QString& xml)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

// Reduces elements to their ids so that a list compares in one line. An element without an id
// yields an empty string and still takes a place in the list.
QStringList Ids(const QList<QDomElement>& elements)
{
    QStringList ids;
    for (const QDomElement& element : elements)
        ids << element.attribute(QStringLiteral("id"));
    return ids;
}

// The whole name must match: positions is not taken for position, while POSITION is. An empty name
// selects all child elements, still without the comment node. Searching below a null element gives
// a null result and no error.
TEST(SkinXmlTest, ChildrenMatchTheirNameIgnoringCaseInDocumentOrder)
{
    const QDomElement root = Root(QStringLiteral(R"(<skin>
        <Position id="1"/><!-- a comment --><label id="2"/><POSITION id="3"/><positions id="4"/>
    </skin>)"));

    EXPECT_EQ(TSkinXml::Child(root, QStringLiteral("position")).attribute(QStringLiteral("id")), "1");
    EXPECT_EQ(Ids(TSkinXml::Children(root, QStringLiteral("position"))), QStringList({"1", "3"}));
    EXPECT_EQ(Ids(TSkinXml::Children(root, QString())), QStringList({"1", "2", "3", "4"}));
    EXPECT_TRUE(TSkinXml::Child(root, QStringLiteral("background")).isNull());
    EXPECT_TRUE(TSkinXml::Children(root, QStringLiteral("background")).isEmpty());
    EXPECT_TRUE(TSkinXml::Child(QDomElement(), QStringLiteral("position")).isNull());
}

// A number is true unless it is 0, so -3 counts as true. Words other than true and false, such as
// yes and on, throw.
TEST(SkinXmlTest, BooleansAreTrueFalseOrNumbers)
{
    const struct
    {
        const char* text;
        bool expected;
    } cases[] = {{"true", true}, {"FALSE", false}, {"True", true}, {"1", true}, {"0", false}, {"-3", true}};
    for (const auto& c : cases)
        EXPECT_EQ(TSkinXml::ParseBool(QString::fromLatin1(c.text)), c.expected) << c.text;
    EXPECT_EQ(ThrownMessage([] { TSkinXml::ParseBool(QStringLiteral("yes")); }),
              QStringLiteral("'yes' is not a valid boolean value"));

    const QDomElement element = Root(QStringLiteral(R"(<image visible="false" empty="" bad="on"/>)"));
    // A value that is present wins over the default, here false over true.
    EXPECT_FALSE(TSkinXml::BoolAttribute(element, QStringLiteral("visible"), true));
    EXPECT_TRUE(TSkinXml::BoolAttribute(element, QStringLiteral("missing"), true));
    EXPECT_FALSE(TSkinXml::BoolAttribute(element, QStringLiteral("empty"), false));
    // The default is not used for a value that cannot be read; hiding the error would make a typo
    // in a skin look like a missing attribute.
    EXPECT_EQ(ThrownMessage([&] { TSkinXml::BoolAttribute(element, QStringLiteral("bad"), true); }),
              QStringLiteral("'on' is not a valid boolean value"));
}

TEST(SkinXmlTest, IntegerAttributes)
{
    const QDomElement element =
        Root(QStringLiteral(R"(<position X="-110" Y=" 40 " bad="4a" huge="3000000000" empty=""/>)"));
    // Surrounding blanks are ignored, so " 40 " reads as 40.
    EXPECT_EQ(TSkinXml::IntAttribute(element, QStringLiteral("X")), -110);
    EXPECT_EQ(TSkinXml::IntAttribute(element, QStringLiteral("Y")), 40);
    // With a default, an absent attribute and an empty one both give 7. A readable value still
    // wins, as X shows.
    EXPECT_EQ(TSkinXml::IntAttribute(element, QStringLiteral("width"), 7), 7);
    EXPECT_EQ(TSkinXml::IntAttribute(element, QStringLiteral("empty"), 7), 7);
    EXPECT_EQ(TSkinXml::IntAttribute(element, QStringLiteral("X"), 7), -110);

    EXPECT_EQ(ThrownMessage([&] { TSkinXml::IntAttribute(element, QStringLiteral("width")); }),
              QStringLiteral("Attribute width not found"));
    // Attribute names are matched as written.
    EXPECT_EQ(ThrownMessage([&] { TSkinXml::IntAttribute(element, QStringLiteral("x")); }),
              QStringLiteral("Attribute x not found"));
    EXPECT_EQ(ThrownMessage([&] { TSkinXml::IntAttribute(element, QStringLiteral("bad")); }),
              QStringLiteral("'4a' is not a valid integer value"));
    // Passing a default makes the attribute optional but does not excuse a malformed value.
    EXPECT_EQ(ThrownMessage([&] { TSkinXml::IntAttribute(element, QStringLiteral("bad"), 0); }),
              QStringLiteral("'4a' is not a valid integer value"));
    // 3000000000 is above 2147483647, the largest 32-bit int, and must be rejected instead of
    // wrapping to a negative number.
    EXPECT_EQ(ThrownMessage([&] { TSkinXml::IntAttribute(element, QStringLiteral("huge")); }),
              QStringLiteral("'3000000000' is not a valid integer value"));
}

// Variants are tried in document order, and one fits when the screen is at least as large in both
// directions. 1280x800 fails 1280x1024 on height and takes 1024x768; 1023x2000 misses both by
// width and ends at the last one. The order in the file therefore matters: with the small variant
// first, 1600x1200 never reaches the big one, and 800x600 gets the big one merely because it is
// last.
TEST(SkinXmlTest, TheFirstVariantTheScreenFitsElseTheLast)
{
    const QString largestFirst = QStringLiteral(R"(<element>
        <position id="big" resolution="1280x1024"/>
        <position id="small" resolution="1024x768"/>
        <position id="any"/>
    </element>)");
    const QString smallestFirst = QStringLiteral(R"(<element>
        <position id="small" resolution="1024x768"/>
        <Position id="big" resolution="1280X1024"/>
    </element>)");
    const struct
    {
        // A reference, bound to one of the two strings above, which outlive the table.
        const QString& xml;
        int width;
        int height;
        const char* expected;
    } cases[] = {
        {largestFirst, 1280, 1024, "big"},    {largestFirst, 1920, 1200, "big"},
        {largestFirst, 1280, 800, "small"},   {largestFirst, 1024, 768, "small"},
        {largestFirst, 800, 600, "any"},      {largestFirst, 1023, 2000, "any"},
        {smallestFirst, 1600, 1200, "small"}, {smallestFirst, 800, 600, "big"},
    };
    for (const auto& c : cases) {
        const QDomElement element = Root(c.xml);
        const QDomElement chosen = TSkinXml::FindResolutionNode(
            QStringLiteral("position"), element, false, TScreenResolution::CreateSize(c.width, c.height));
        EXPECT_EQ(chosen.attribute(QStringLiteral("id")), QString::fromLatin1(c.expected))
            << c.width << "x" << c.height << " in\n"
            << c.xml.toStdString();
    }
}

// The third argument decides what happens when no variant exists: true gives a null element, false
// throws with the names of the variant and its parent. It does not cover a malformed resolution,
// which throws even when true is passed.
TEST(SkinXmlTest, MissingAndMalformedVariants)
{
    const TScreenResolution screen = TScreenResolution::CreateSize(1024, 768);
    const QDomElement none = Root(QStringLiteral("<button><label/></button>"));
    EXPECT_TRUE(TSkinXml::FindResolutionNode(QStringLiteral("position"), none, true, screen).isNull());
    EXPECT_EQ(
        ThrownMessage([&] { TSkinXml::FindResolutionNode(QStringLiteral("position"), none, false, screen); }),
        QStringLiteral("No resolution node position found in button"));

    for (const char* text : {"1024*768", "1024x768x32", "wide x768"}) {
        const QDomElement bad =
            Root(QStringLiteral(R"(<button><position resolution="%1"/></button>)").arg(QLatin1String(text)));
        const QString message = ThrownMessage(
            [&] { TSkinXml::FindResolutionNode(QStringLiteral("position"), bad, true, screen); });
        // Here it is enough that something was thrown, since the wording may differ by how the
        // text is malformed. The full message is compared below for a wrong separator.
        EXPECT_NE(message, kNothingThrown) << text;
    }
    const QDomElement bad = Root(QStringLiteral(R"(<button><position resolution="1024*768"/></button>)"));
    EXPECT_EQ(
        ThrownMessage([&] { TSkinXml::FindResolutionNode(QStringLiteral("position"), bad, true, screen); }),
        QStringLiteral("Value 1024*768 is not a valid resolution string [Width]x[Height]"));
}

} // namespace
} // namespace kvr::test
