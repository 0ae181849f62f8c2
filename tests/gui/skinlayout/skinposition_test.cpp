/*
 * Checks how TSkinPosition reads its XML attributes and turns them into pixel rectangles for a
 * given client size. Reading happens in the constructor, which rejects missing or malformed
 * attributes, while the origins are applied only when a point or rectangle is asked for. A
 * position without a size or second corner on an axis can therefore be constructed and fails only
 * on conversion.
 */
#include <QDomDocument>

#include <gtest/gtest.h>

#include "gui/skinlayout/skinposition.h"
#include "skinlayouttest.h"
#include "support/qtprint.h"
#include "support/thrownmessage.h"

namespace kvr::test {
namespace {

// The returned element shares its data by reference count, so it stays usable after the local
// document is gone. EXPECT is used because ASSERT cannot appear in a function that returns a
// value.
QDomElement Node(const QString& attributes)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(QStringLiteral("<position %1/>").arg(attributes)));
    return doc.documentElement();
}

// Each corner is an offset from its own origin. With client 1000x700 and origin bottomright, X
// -110 gives 1000 - 110 = 890 and Y -40 gives 660. For center the client size is halved with
// integer division first: a width of 3 gives 1, and 1 - 51 = -50. In the first stretched case the
// second corner is (790, 540), so the size is 780x440.
TEST(SkinPositionTest, RectanglesCountFromTheirOrigin)
{
    const struct
    {
        const char* attributes;
        QSize client;
        QRect expected;
    } cases[] = {
        {R"(X="10" Y="20" width="30" height="40")", {1000, 700}, {10, 20, 30, 40}},
        {R"(X="-110" Y="-40" width="100" height="30" origin="bottomright")",
         {1000, 700},
         {890, 660, 100, 30}},
        {R"(X="-50" Y="0" width="20" height="10" origin="center")", {201, 100}, {50, 50, 20, 10}},
        {R"(X="-51" Y="-3" width="20" height="10" origin="Center")", {3, 5}, {-50, -1, 20, 10}},
        {R"(X="-150" Y="8" width="130" height="36" origin="TopRight")", {800, 600}, {650, 8, 130, 36}},
        {R"(X="5" Y="-50" width="130" height="36" origin="BOTTOMLEFT")", {800, 600}, {5, 550, 130, 36}},
        // Stretched between two corners.
        {R"(X="10" Y="100" X2="-10" Y2="-60" origin2="bottomright")", {800, 600}, {10, 100, 780, 440}},
        {R"(X="-20" Y="-20" X2="30" Y2="40" origin="center" origin2="center")", {200, 100}, {80, 30, 50, 60}},
        // The size wins over a second corner on the same axis.
        {R"(X="10" Y="10" X2="500" Y2="300" width="40")", {800, 600}, {10, 10, 40, 290}},
        {R"(X="10" Y="10" X2="500" Y2="300" height="15")", {800, 600}, {10, 10, 490, 15}},
    };
    for (const auto& c : cases) {
        const TSkinPosition position(Node(QString::fromLatin1(c.attributes)));
        EXPECT_EQ(position.GetRect(c.client), c.expected) << c.attributes;
        EXPECT_EQ(position.ToPoint1(c.client), c.expected.topLeft()) << c.attributes;
        // The second point lies just past the rectangle, at left + width and top + height. For the
        // first case that is (40, 60), whereas QRect::bottomRight() would be (39, 59).
        EXPECT_EQ(position.ToPoint2(c.client),
                  c.expected.topLeft() + QPoint(c.expected.width(), c.expected.height()))
            << c.attributes;
    }
}

TEST(SkinPositionTest, FieldsAsRead)
{
    const TSkinPosition sized(Node(R"(X="1" Y="2" width="3" height="4" origin="bottomright")"));
    // An absent second corner reads as -1, which could also be a real offset. The relation, not
    // this value, tells whether the corner is used.
    EXPECT_EQ(sized.X2(), -1);
    EXPECT_EQ(sized.Y2(), -1);
    EXPECT_EQ(sized.Origin(), TSkinPositionOrigin::BottomRight);
    EXPECT_EQ(sized.Origin2(), TSkinPositionOrigin::TopLeft);
    EXPECT_EQ(sized.RelationHoriz(), prRelative);
    EXPECT_EQ(sized.RelationVertical(), prRelative);

    const TSkinPosition mixed(Node(R"(X="1" Y="2" X2="30" Y2="40" height="4" origin2="center")"));
    EXPECT_EQ(mixed.X2(), 30);
    EXPECT_EQ(mixed.Y2(), 40);
    EXPECT_EQ(mixed.Height(), 4);
    EXPECT_EQ(mixed.Origin2(), TSkinPositionOrigin::Center);
    // Each axis is decided separately. There is no width, so X2 determines the horizontal extent;
    // a height is given, so it takes precedence, although Y2 keeps its value of 40.
    EXPECT_EQ(mixed.RelationHoriz(), prAbsolute);
    EXPECT_EQ(mixed.RelationVertical(), prRelative);

    // Neither the order of the attributes nor the case of the origin name affects equality. The
    // next comparison differs only in the origin, which is enough to make the positions unequal.
    EXPECT_TRUE(sized == TSkinPosition(Node(R"(Y="2" X="1" height="4" width="3" origin="BottomRight")")));
    EXPECT_FALSE(sized == TSkinPosition(Node(R"(X="1" Y="2" width="3" height="4")")));
    EXPECT_FALSE(sized == mixed);
}

// Attribute names are case-sensitive, so a lower case x does not count as X, while the values of
// origin are not. An unknown second origin is reported with the same wording as an unknown first
// one.
TEST(SkinPositionTest, LoadErrorsCarryTheirContext)
{
    const struct
    {
        const char* attributes;
        const char* expected;
    } cases[] = {
        {R"(X="1" width="3" height="4")", "TSkinPosition.Load | Attribute Y not found"},
        {R"(x="1" Y="2")", "TSkinPosition.Load | Attribute X not found"},
        {R"(X="1,5" Y="2")", "TSkinPosition.Load | '1,5' is not a valid integer value"},
        {R"(X="1" Y="2" width="wide")", "TSkinPosition.Load | 'wide' is not a valid integer value"},
        {R"(X="1" Y="2" origin="middle")", "TSkinPosition.Load | Unsupported origin middle"},
        {R"(X="1" Y="2" origin2="top")", "TSkinPosition.Load | Unsupported origin top"},
    };
    for (const auto& c : cases) {
        // The node is parsed outside the lambda, so only the constructor's exception is caught.
        const QDomElement node = Node(QString::fromLatin1(c.attributes));
        EXPECT_EQ(ThrownContext([&] { TSkinPosition position(node); }), QString::fromLatin1(c.expected))
            << c.attributes;
    }
}

// The first corner needs no size and converts normally. The error from GetRect names ToPoint2,
// since the rectangle needs that second corner.
TEST(SkinPositionTest, NoSecondCornerOnAnAxisIsNoRectangle)
{
    const QSize client(800, 600);
    const TSkinPosition noWidth(Node(R"(X="1" Y="2" height="4")"));
    EXPECT_EQ(noWidth.ToPoint1(client), QPoint(1, 2));
    EXPECT_EQ(ThrownMessage([&] { noWidth.GetRect(client); }),
              QStringLiteral("ToPoint2: Unsupported RelationHoriz prUndefined"));
    // X2 settles the horizontal axis, so the missing height is what the error reports.
    const TSkinPosition noHeight(Node(R"(X="1" Y="2" X2="40")"));
    EXPECT_EQ(ThrownMessage([&] { noHeight.ToPoint2(client); }),
              QStringLiteral("ToPoint2: Unsupported RelationVertical prUndefined"));
}

} // namespace
} // namespace kvr::test
