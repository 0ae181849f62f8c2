#pragma once

// Element and attribute access for skin files.

#include <QDomElement>
#include <QList>
#include <QString>

#include "settings/application/screenresolution.h"

namespace kvr {

/// Reads skin files: child elements by name ignoring case, Boolean and integer attributes, and the
/// choice among the resolution variants of a node.
class TSkinXml
{
public:
    TSkinXml() = delete;

    /// The first direct child element whose tag equals `name` ignoring case; null when there is none.
    static QDomElement Child(const QDomElement& parent, const QString& name);
    /// Every such child in document order; an empty `name` gives every child element.
    static QList<QDomElement> Children(const QDomElement& parent, const QString& name);

    /// "true"/"false" in any case, or an integer (0 false, else true); anything else raises
    /// "'<text>' is not a valid boolean value".
    static bool ParseBool(const QString& text);
    /// A missing or empty attribute gives `defaultValue`.
    static bool BoolAttribute(const QDomElement& element, const QString& name, bool defaultValue);
    /// Raises "Attribute <name> not found" or "'<text>' is not a valid integer value".
    static int IntAttribute(const QDomElement& element, const QString& name);
    /// A missing or empty attribute gives `defaultValue`; a non-integer raises as above.
    static int IntAttribute(const QDomElement& element, const QString& name, int defaultValue);
    /// A whole number in the range of int; raises "'<text>' is not a valid integer value".
    static int ParseInt(const QString& text);

    /// The variant of the children `name` (ignoring case) meant for `screen`: the first whose
    /// "resolution" (WIDTHxHEIGHT; none fits every screen) is at most the screen's on both axes, else
    /// the last one. Without such a child: a null element when `optional`, else raises
    /// "No resolution node <name> found in <parent's tag>". A malformed resolution raises.
    static QDomElement FindResolutionNode(const QString& name, const QDomElement& parent, bool optional,
                                          const TScreenResolution& screen);
};

} // namespace kvr
