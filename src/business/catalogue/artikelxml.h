#pragma once

// Reading and writing the values of catalogue elements.

#include <cstdint>

#include <QDomElement>
#include <QString>

namespace kvr {

/// The element access of the catalogue file: required attributes and children, whole numbers of 32 bits,
/// text children. Booleans and decimals use the fixed format of every settings document.
class TArtikelXml
{
public:
    /// The attribute's text; raises "Attribute <name> not found" when the element has none.
    static QString RequiredAttribute(const QDomElement& element, const QString& name);
    /// The first direct child element of that name (case-sensitive); null when there is none.
    static QDomElement Child(const QDomElement& element, const QString& name);
    /// The first direct child element of that name; raises "Child <name> not found" when missing.
    static QDomElement RequiredChild(const QDomElement& element, const QString& name);

    /// A whole number of 32 bits; raises "'%s' is not a valid integer value".
    static std::int32_t ParseInt(const QString& text);

    /// Appends a child element with a text.
    static QDomElement AddTextChild(QDomElement& parent, const QString& name, const QString& text);
};

} // namespace kvr
