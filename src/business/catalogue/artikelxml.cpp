/*
 * Narrows a parsed 64-bit number to 32 bits, raising an exception where the cast would change the
 * value.
 */
#include "business/catalogue/artikelxml.h"

#include <limits>

#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

std::int32_t TArtikelXml::ParseInt(const QString& text)
{
    const qint64 value = TFixedFormat::TextToInt(text);
    // 2147483647 passes; 2147483648 fits qint64 but raises here.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return std::int32_t(value);
}

} // namespace kvr
