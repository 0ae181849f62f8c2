/*
 * Looks up elements and attributes of skin files with loose matching of tag names and strict
 * parsing of values. The attribute readers fetch the text and pass it to ParseBool or ParseInt, so
 * malformed text raises even where a default is given. FindResolutionNode builds on Children and
 * relies on document order.
 */
#include "gui/skinlayout/skinxml.h"

#include <climits>

#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {

QDomElement TSkinXml::Child(const QDomElement& parent, const QString& name)
{
    // Walks all child elements and compares by hand because Qt's own lookup by tag name is
    // case-sensitive.
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (child.tagName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    return QDomElement();
}

QList<QDomElement> TSkinXml::Children(const QDomElement& parent, const QString& name)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (name.isEmpty() || child.tagName().compare(name, Qt::CaseInsensitive) == 0)
            children.append(child);
    return children;
}

bool TSkinXml::ParseBool(const QString& text)
{
    return TFixedFormat::TextToBool(text);
}

bool TSkinXml::BoolAttribute(const QDomElement& element, const QString& name, bool defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : ParseBool(text);
}

int TSkinXml::ParseInt(const QString& text)
{
    // Parsed in 64 bits and then checked against int, so 3000000000 raises instead of turning into
    // another number in the cast.
    const qint64 value = TFixedFormat::TextToInt(text);
    if (value < INT_MIN || value > INT_MAX)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<int>(value);
}

int TSkinXml::IntAttribute(const QDomElement& element, const QString& name)
{
    return ParseInt(TXmlTools::RequiredAttribute(element, name));
}

int TSkinXml::IntAttribute(const QDomElement& element, const QString& name, int defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : ParseInt(text);
}

QDomElement TSkinXml::FindResolutionNode(const QString& name, const QDomElement& parent, bool optional,
                                         const TScreenResolution& screen)
{
    QDomElement last;
    // Order decides, not the closest match: with 1920x1080 before 1280x1024, a 1366x1100 screen
    // gets the second, and a 1024x768 screen fits neither and also gets the second, as the last. A
    // child without a resolution ends the search, so variants placed after it are not reached.
    for (const QDomElement& child : Children(parent, name)) {
        const QString text = child.attribute(QStringLiteral("resolution"));
        if (text.isEmpty() || TScreenResolution(text).Fits(screen))
            return child;
        last = child;
    }
    // `last` is null only when no child has the name, since each child that does not fit is
    // remembered.
    if (last.isNull() && !optional)
        throw Exception(QStringLiteral("No resolution node %1 found in %2").arg(name, parent.tagName()));
    return last;
}

} // namespace kvr
