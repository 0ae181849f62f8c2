/*
 * Reads a position node into two corners and turns them into pixels once the client size is known.
 * Each axis carries its own relation, which Load sets from the attributes present and ToPoint2
 * uses to derive the second corner from a size or from a second coordinate. Nothing is cached
 * against a client size, so the same position can be resolved again after a resize.
 */
#include "gui/skinlayout/skinposition.h"

#include "gui/skinlayout/skinxml.h"
#include "system/exception.h"

namespace kvr {

namespace {

// A missing or empty attribute means the top left corner; an unknown word raises.
TSkinPositionOrigin ParseOrigin(const QString& text)
{
    if (text.isEmpty())
        return TSkinPositionOrigin::TopLeft;
    static const struct
    {
        const char* name;
        TSkinPositionOrigin origin;
    } origins[] = {
        {"topleft", TSkinPositionOrigin::TopLeft},   {"bottomleft", TSkinPositionOrigin::BottomLeft},
        {"topright", TSkinPositionOrigin::TopRight}, {"bottomright", TSkinPositionOrigin::BottomRight},
        {"center", TSkinPositionOrigin::Center},
    };
    for (const auto& entry : origins)
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.origin;
    throw Exception(QStringLiteral("Unsupported origin %1").arg(text));
}

// An origin covers both axes, but each is asked separately: TopRight shifts x by the width and
// leaves y counted from the top.
bool CountsFromFarEdge(TSkinPositionOrigin origin, bool horizontal)
{
    if (horizontal)
        return origin == TSkinPositionOrigin::TopRight || origin == TSkinPositionOrigin::BottomRight;
    return origin == TSkinPositionOrigin::BottomLeft || origin == TSkinPositionOrigin::BottomRight;
}

// Far-edge coordinates are added, not subtracted, so skins write them negative to stay inside:
// with an extent of 800, -100 gives 700 from the right edge and 300 from the centre. An odd extent
// is halved downwards, 801 to 400.
int Resolve(int value, int extent, TSkinPositionOrigin origin, bool horizontal)
{
    if (origin == TSkinPositionOrigin::Center)
        return value + extent / 2;
    if (CountsFromFarEdge(origin, horizontal))
        return value + extent;
    return value;
}

} // namespace

QString SkinPositionRelationName(TSkinPositionRelation relation)
{
    switch (relation) {
    case prRelative:
        return QStringLiteral("prRelative");
    case prAbsolute:
        return QStringLiteral("prAbsolute");
    case prUndefined:
        break;
    }
    return QStringLiteral("prUndefined");
}

TSkinPosition::TSkinPosition(const QDomElement& node)
{
    Guarded(QStringLiteral("TSkinPosition.Load"), [&] { Load(node); });
}

void TSkinPosition::Load(const QDomElement& node)
{
    m_x = TSkinXml::IntAttribute(node, QStringLiteral("X"));
    m_y = TSkinXml::IntAttribute(node, QStringLiteral("Y"));
    m_origin = ParseOrigin(node.attribute(QStringLiteral("origin")));
    // The presence of the attribute, not its value, sets the relation, so an X2 of -1 is a valid
    // coordinate.
    if (node.hasAttribute(QStringLiteral("X2"))) {
        m_x2 = TSkinXml::IntAttribute(node, QStringLiteral("X2"));
        m_relationHoriz = prAbsolute;
    }
    if (node.hasAttribute(QStringLiteral("Y2"))) {
        m_y2 = TSkinXml::IntAttribute(node, QStringLiteral("Y2"));
        m_relationVertical = prAbsolute;
    }
    m_origin2 = ParseOrigin(node.attribute(QStringLiteral("origin2")));
    // Read after X2 and Y2 so that a size overrides the relation set there; m_x2 keeps its value
    // but ToPoint2 no longer uses it.
    if (node.hasAttribute(QStringLiteral("width"))) {
        m_width = TSkinXml::IntAttribute(node, QStringLiteral("width"));
        m_relationHoriz = prRelative;
    }
    if (node.hasAttribute(QStringLiteral("height"))) {
        m_height = TSkinXml::IntAttribute(node, QStringLiteral("height"));
        m_relationVertical = prRelative;
    }
}

QPoint TSkinPosition::ToPoint1(const QSize& client) const
{
    return QPoint(Resolve(m_x, client.width(), m_origin, true),
                  Resolve(m_y, client.height(), m_origin, false));
}

QPoint TSkinPosition::ToPoint2(const QSize& client) const
{
    const QPoint first = ToPoint1(client);
    int x = 0;
    // The axes are independent, so a width may be combined with Y2. With X 10 and width 100, x
    // becomes 110 whatever the client's width; with X2 -10 from the right edge of 800 it becomes
    // 790.
    switch (m_relationHoriz) {
    case prRelative:
        x = first.x() + m_width;
        break;
    case prAbsolute:
        x = Resolve(m_x2, client.width(), m_origin2, true);
        break;
    case prUndefined:
        throw Exception(QStringLiteral("ToPoint2: Unsupported RelationHoriz %1")
                            .arg(SkinPositionRelationName(m_relationHoriz)));
    }
    int y = 0;
    switch (m_relationVertical) {
    case prRelative:
        y = first.y() + m_height;
        break;
    case prAbsolute:
        y = Resolve(m_y2, client.height(), m_origin2, false);
        break;
    case prUndefined:
        throw Exception(QStringLiteral("ToPoint2: Unsupported RelationVertical %1")
                            .arg(SkinPositionRelationName(m_relationVertical)));
    }
    return QPoint(x, y);
}

QRect TSkinPosition::GetRect(const QSize& client) const
{
    const QPoint first = ToPoint1(client);
    const QPoint second = ToPoint2(client);
    // Built from a corner and a size because QRect's two-point constructor includes the second
    // point: x from 10 to 110 gives width 100 here, but would give 101 there. A second corner left
    // of or above the first yields a negative size, which is not normalized.
    return QRect(first.x(), first.y(), second.x() - first.x(), second.y() - first.y());
}

} // namespace kvr
