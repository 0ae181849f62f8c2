/*
 * Parses XML and reads or builds elements. Where the DOM answers quietly, with false or a null
 * element, these helpers raise an Exception that says what was wrong. IsStatusOk differs:
 * malformed text, a missing status and a caught error all give false.
 */
#include "system/xmltools.h"

#include <QDomDocument>
#include <QDomElement>

#include "system/exception.h"

namespace kvr {

bool TXmlTools::IsStatusOk(const QString& text) noexcept
{
    try {
        QDomDocument document;
        if (!document.setContent(text))
            return false;
        const QDomElement status = document.documentElement().firstChildElement(QStringLiteral("status"));
        return !status.isNull() && status.text().compare(QStringLiteral("OK"), Qt::CaseInsensitive) == 0;
    } catch (...) {
        return false;
    }
}

QDomDocument TXmlTools::ParseDocument(const QByteArray& bytes, const QString& label)
{
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &error, &line, &column))
        throw Exception(QStringLiteral("%1 is not a valid XML document: %2 (line %3, column %4)")
                            .arg(label, error)
                            .arg(line)
                            .arg(column));
    return doc;
}

QDomElement TXmlTools::RequiredChild(const QDomElement& element, const QString& path)
{
    QDomElement current = element;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        // For "a/b" this enters the first "a", then its first "b"; a second "a" is not tried when
        // the first has no "b".
        current = current.firstChildElement(name);
        if (current.isNull())
            throw Exception(QStringLiteral("Child ") + path + QStringLiteral(" not found"));
    }
    return current;
}

QString TXmlTools::RequiredAttribute(const QDomElement& element, const QString& name)
{
    // attribute() gives an empty string for a missing attribute too, so presence is tested first;
    // an attribute that is present but empty is returned.
    if (!element.hasAttribute(name))
        throw Exception(QStringLiteral("Attribute %1 not found").arg(name));
    return element.attribute(name);
}

QDomElement TXmlTools::AppendTextChild(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement child = doc.createElement(name);
    child.appendChild(doc.createTextNode(text));
    parent.appendChild(child);
    return child;
}

} // namespace kvr
