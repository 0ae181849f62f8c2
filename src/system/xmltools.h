#pragma once

// Helpers for the XML answers of the lab's servers.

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
};

} // namespace kvr
