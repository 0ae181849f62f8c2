#include "business/catalogue/artikelxml.h"

#include <limits>

#include <QDomDocument>
#include <QDomText>

#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

QString TArtikelXml::RequiredAttribute(const QDomElement& element, const QString& name)
{
    if (!element.hasAttribute(name))
        throw Exception(QStringLiteral("Attribute %1 not found").arg(name));
    return element.attribute(name);
}

QDomElement TArtikelXml::Child(const QDomElement& element, const QString& name)
{
    return element.firstChildElement(name);
}

QDomElement TArtikelXml::RequiredChild(const QDomElement& element, const QString& name)
{
    QDomElement child = element.firstChildElement(name);
    if (child.isNull())
        throw Exception(QStringLiteral("Child %1 not found").arg(name));
    return child;
}

std::int32_t TArtikelXml::ParseInt(const QString& text)
{
    const qint64 value = TFixedFormat::TextToInt(text);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return std::int32_t(value);
}

QDomElement TArtikelXml::AddTextChild(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement child = doc.createElement(name);
    child.appendChild(doc.createTextNode(text));
    parent.appendChild(child);
    return child;
}

} // namespace kvr
