// Fuzz target: an FTP server's LIST answer through the listing parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/net/ftplisting.h"
#include "support/fuzzsupport.h"

using namespace kvr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const QString text = QString::fromUtf8(fuzz::Bytes(data, size));
    fuzz::Tolerating([&] {
        for (const TFtpEntry& entry : TFtpListing::Parse(text)) {
            // An entry always has a name, and never the folder itself or its parent.
            if (entry.name.isEmpty() || entry.name == QStringLiteral(".") ||
                entry.name == QStringLiteral(".."))
                std::abort();
            if (entry.isDir ? entry.size < -1 : entry.size < 0)
                std::abort();
        }
    });
    return 0;
}
