#pragma once

// Rewriting the known children of an element of the plugins section while keeping the others.

#include <initializer_list>

#include <QDomElement>
#include <QString>

namespace kvr {

/// The element helpers of the plugins section of user.xml: the plugins may keep their own content
/// beside what the program knows, so the program removes and rewrites only its own children.
class TPluginsXml
{
public:
    TPluginsXml() = delete;

    /// Removes every direct child element with one of `names` (compared exactly).
    static void RemoveChildren(QDomElement& element, std::initializer_list<QString> names);
    /// Appends a new child `name`.
    static QDomElement AppendElement(QDomElement& parent, const QString& name);
    /// Appends a new child `name` holding `text`.
    static QDomElement AppendText(QDomElement& parent, const QString& name, const QString& text);
};

} // namespace kvr
