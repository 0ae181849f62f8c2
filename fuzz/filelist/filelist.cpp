// Fuzz target: the file list filedata.xml of a finished order through its reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "business/orderfiles/auftraguploadxmlreader.h"
#include "support/fuzzsupport.h"

using namespace kvr;

namespace {

/// The reader's promise: every name it hands out is a bare file name.
void CheckBare(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::Tolerating([&] {
        TAuftragUploadXmlReader reader;
        reader.LoadFromBytes(bytes, QStringLiteral("filedata.xml"));
        for (const TAuftragUploadFilename& item : reader.Items()) {
            CheckBare(item.UploadFilename());
            for (const QString& name : item.OrderFilenames())
                CheckBare(name);
        }
    });
    return 0;
}
