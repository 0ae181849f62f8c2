// Fuzz target: the bytes of an order description auftrag.dsc through the Windows-1252 text reader and
// the description parser.
#include <cstddef>
#include <cstdint>

#include "business/orderfiles/auftragdscreader.h"
#include "business/orderfiles/cp1252textfile.h"
#include "support/fuzzsupport.h"

using namespace kvr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::Tolerating([&] {
        const QString label = QStringLiteral("auftrag.dsc");
        TAuftragDscReader reader;
        reader.Parse(TCp1252TextFile::Decode(bytes, label), label);
    });
    return 0;
}
