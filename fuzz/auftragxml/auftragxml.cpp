// Fuzz target: an order XML auftrag.xml through the order reader, against a small fixed catalogue.
// What the reader accepts is written again and must read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QDomDocument>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragxmlreader.h"
#include "business/orderfiles/auftragxmlwriter.h"
#include "support/fuzzsupport.h"
#include "system/exception.h"
#include "system/filetools.h"

using namespace kvr;

namespace {

// The function-local static is filled on the first call and lives until the process ends, so the
// catalogue file is read and parsed once rather than per input. Both reads of one input get the
// same const catalogue, so a difference between them can't come from the articles.
std::shared_ptr<const TArtikelKatalog> Katalog()
{
    static const std::shared_ptr<const TArtikelKatalog> katalog = [] {
        QDomDocument document;
        document.setContent(
            TFileTools::ReadFile(QStringLiteral(KVR_SOURCE_DIR "/tests/fixtures/artikelstamm/preise.xml")));
        auto loaded = std::make_shared<TArtikelKatalog>();
        loaded->ReadXml(document);
        return loaded;
    }();
    return katalog;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const QByteArray bytes = fuzz::Bytes(data, size);
    TAuftrag auftrag;
    bool read = false;
    fuzz::Tolerating([&] {
        TAuftragXmlReader(Katalog()).ReadFromBytes(auftrag, bytes, QStringLiteral("auftrag.xml"));
        read = true;
    });
    // An Exception from the reader skips the assignment above, so the flag stays false. The order
    // may then be half filled and must not go to the writer.
    if (!read)
        return 0;
    const QByteArray written = TAuftragXmlWriter().Build(auftrag);
    // This step stays outside Tolerating because the bytes now come from the program's own writer:
    // an Exception here is a finding, not an answer to bad input. The abort makes libFuzzer keep
    // the input.
    try {
        TAuftrag again;
        TAuftragXmlReader(Katalog()).ReadFromBytes(again, written, QStringLiteral("auftrag.xml"));
    } catch (const Exception& e) {
        std::fprintf(stderr, "the written order does not read back: %s\n%s\n", qPrintable(e.Message()),
                     written.constData());
        std::abort();
    }
    return 0;
}
