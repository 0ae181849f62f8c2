#pragma once

// Helpers for XML documents: the lab's answers, the settings and catalogue files, the order files.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace kvr {

/// Parsing, tests on server answers, and the element access every document reader and writer shares.
class TXmlTools
{
public:
    TXmlTools() = delete;

    /// True when `text` is an XML document whose root element has a child "status" with the text "OK"
    /// in any case. Never raises.
    static bool IsStatusOk(const QString& text) noexcept;
    /// The document `bytes`; raises "<label> is not a valid XML document: <error> (line %d, column %d)".
    static QDomDocument ParseDocument(const QByteArray& bytes, const QString& label);

    /// The element at `path` below `element`, a child name or names joined by "/"; raises
    /// "Child <path> not found" when a step is missing.
    static QDomElement RequiredChild(const QDomElement& element, const QString& path);
    /// The attribute's text; raises "Attribute <name> not found" when the element has none.
    static QString RequiredAttribute(const QDomElement& element, const QString& name);
    /// Appends a child element `name` holding the text node `text` (also when `text` is empty).
    static QDomElement AppendTextChild(QDomElement& parent, const QString& name, const QString& text);
};

} // namespace kvr
