#pragma once

// Where a skin element lies in its host.

#include <QDomElement>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace kvr {

/// The corner (or the centre) of the host's client area that a coordinate counts from.
enum class TSkinPositionOrigin
{
    TopLeft = 0,
    BottomLeft = 1,
    TopRight = 2,
    BottomRight = 3,
    Center = 4,
};

/// How the second corner of a position is given on one axis.
enum TSkinPositionRelation
{
    prUndefined = 0,
    /// The first corner plus the width or height.
    prRelative = 1,
    /// X2 or Y2, counted from origin2.
    prAbsolute = 2,
};

/// "prUndefined", "prRelative" or "prAbsolute".
QString SkinPositionRelationName(TSkinPositionRelation relation);

/// The rectangle of a skin element's "position" node, resolved against the host's client size.
class TSkinPosition
{
public:
    TSkinPosition() = default;
    /// Reads X and Y (required), origin, X2, Y2, origin2, then width and height, which win over X2
    /// and Y2. Errors are raised wrapped with "TSkinPosition.Load".
    explicit TSkinPosition(const QDomElement& node);

    QPoint ToPoint1(const QSize& client) const;
    /// Raises "ToPoint2: Unsupported RelationHoriz prUndefined" (or RelationVertical) when an axis has
    /// neither a size nor a second coordinate.
    QPoint ToPoint2(const QSize& client) const;
    /// From point 1 to point 2, point 2 excluded.
    QRect GetRect(const QSize& client) const;

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TSkinPositionOrigin Origin() const { return m_origin; }
    TSkinPositionOrigin Origin2() const { return m_origin2; }
    TSkinPositionRelation RelationHoriz() const { return m_relationHoriz; }
    TSkinPositionRelation RelationVertical() const { return m_relationVertical; }

    bool operator==(const TSkinPosition& other) const = default;

private:
    void Load(const QDomElement& node);

    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    int m_x2 = -1;
    int m_y2 = -1;
    TSkinPositionOrigin m_origin = TSkinPositionOrigin::TopLeft;
    TSkinPositionOrigin m_origin2 = TSkinPositionOrigin::TopLeft;
    TSkinPositionRelation m_relationHoriz = prUndefined;
    TSkinPositionRelation m_relationVertical = prUndefined;
};

} // namespace kvr
