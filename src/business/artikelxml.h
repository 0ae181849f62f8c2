#pragma once

// Reading and writing the values of catalogue elements.

#include <cstdint>

#include <QDomElement>
#include <QString>

namespace kvr {

/// The value forms of the catalogue file: required and optional attributes and children, booleans,
/// integers and decimals in the fixed German format.
class TArtikelXml
{
public:
    /// The attribute's text; raises "Attribute <name> not found" when the element has none.
    static QString RequiredAttribute(const QDomElement& element, const QString& name);
    /// The first direct child element of that name (case-sensitive); null when there is none.
    static QDomElement Child(const QDomElement& element, const QString& name);
    /// The first direct child element of that name; raises "Child <name> not found" when missing.
    static QDomElement RequiredChild(const QDomElement& element, const QString& name);

    /// "True"/"False" in any case, or a number (0 false, any other true).
    static bool ParseBool(const QString& text);
    static std::int32_t ParseInt(const QString& text);
    /// A decimal with a decimal comma.
    static double ParseDecimal(const QString& text);

    static QString FormatBool(bool value);
    static QString FormatDecimal(double value);

    /// Appends a child element with a text.
    static QDomElement AddTextChild(QDomElement& parent, const QString& name, const QString& text);
};

} // namespace kvr
