#pragma once

// The whole numbers of catalogue elements.

#include <cstdint>

#include <QString>

namespace kvr {

/// The catalogue file's whole numbers: 32 bits, read with the fixed format of every settings document.
/// The element access the catalogue shares with every other document lives in TXmlTools.
class TArtikelXml
{
public:
    TArtikelXml() = delete;

    /// A whole number of 32 bits; raises "'%s' is not a valid integer value".
    static std::int32_t ParseInt(const QString& text);
};

} // namespace kvr
