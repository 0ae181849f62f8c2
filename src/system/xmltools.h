#pragma once

// Helpers for the XML answers of the lab's servers.

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace kvr {

/// Tests on server answers.
class TXmlTools
{
public:
    TXmlTools() = delete;

    /// True when `text` is an XML document whose root element has a child "status" with the text "OK"
    /// in any case. Never raises.
    static bool IsStatusOk(const QString& text) noexcept;
    /// The document `bytes`; raises "<label> is not a valid XML document: <error> (line %d, column %d)".
    static QDomDocument ParseDocument(const QByteArray& bytes, const QString& label);
};

} // namespace kvr
