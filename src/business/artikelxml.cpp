/*
 * Converts between the texts of catalogue elements and typed values, without any state of its own.
 * A missing required part or a text that does not convert raises an Exception that quotes the name
 * or the text.
 */
#include "business/artikelxml.h"

#include <QDomDocument>
#include <QDomText>
#include <QLocale>

#include "system/exception.h"

namespace kvr {

QString TArtikelXml::RequiredAttribute(const QDomElement& element, const QString& name)
{
    // Tested first because attribute() returns an empty string for a missing attribute too; one
    // that is present but empty passes.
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

bool TArtikelXml::ParseBool(const QString& text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Reads with a decimal point whatever the locale: "0.5" is true, while "0,5" and an empty text
    // raise.
    const double number = text.toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return number != 0;
}

std::int32_t TArtikelXml::ParseInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

double TArtikelXml::ParseDecimal(const QString& text)
{
    bool ok = false;
    QLocale german(QLocale::German, QLocale::Germany);
    // Without this option "1.234" would be read as 1234; with it the text raises, while "1234,5"
    // gives 1234.5.
    german.setNumberOptions(QLocale::RejectGroupSeparator);
    const double value = german.toDouble(text.trimmed(), &ok);
    if (!ok)
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QString TArtikelXml::FormatBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString TArtikelXml::FormatDecimal(double value)
{
    // number() writes a decimal point and no group separators, so swapping the point is enough for
    // ParseDecimal: 12.5 becomes "12,5".
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

// A name that is already there gets a second element; Child still finds the first.
QDomElement TArtikelXml::AddTextChild(QDomElement& parent, const QString& name, const QString& text)
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement child = doc.createElement(name);
    child.appendChild(doc.createTextNode(text));
    parent.appendChild(child);
    return child;
}

} // namespace kvr
