/*
 * Distributes the files of one order over disc orders, walking the positions once and always
 * adding to the last order in the list. Each file's size is read from disk and summed in bytes;
 * when the next file would reach the capacity, a new disc order is started and the sum begins
 * again at zero.
 */
#include "business/export/auftragcdqueuebuilder.h"

#include <QFileInfo>
#include <QString>

#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/auftragpositioncdfile.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

void Debug(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Debug);
}

std::unique_ptr<TAuftrag> NewDiscOrder(const TAuftrag& auftrag, bool withGutschein)
{
    auto disc = std::make_unique<TAuftrag>();
    disc->Assign(auftrag, withGutschein);
    return disc;
}

} // namespace

void TAuftragCdQueueBuilder::Build(const TAuftrag& auftrag, AuftragList& list, std::int64_t capacityMb)
{
    Debug(QStringLiteral("Aufträge generieren"));
    Debug(QStringLiteral("CDAuftrag #1 generieren"));
    list.clear();
    // Pushed before the loop, so list.back() is valid throughout and an order without files still
    // yields one disc order.
    list.push_back(NewDiscOrder(auftrag, true));
    if (const auto wertbon = auftrag.FindPosition(TArtikelRepository::GetWertbonArtikelNr()))
        list.back()->Positionen().Add(wertbon->Clone());

    std::int64_t sum = 0;
    for (const auto& item : auftrag.Positionen()) {
        QString path;
        if (const auto* bild = dynamic_cast<const TAuftragPositionBild*>(item.get()))
            path = bild->GetFullFileName();
        else if (const auto* cdFile = dynamic_cast<const TAuftragPositionCdFile*>(item.get());
                 cdFile && auftrag.CdOnly())
            path = cdFile->GetFullFileName();
        else
            continue;
        const QFileInfo file(path);
        if (!file.isFile())
            throw Exception(QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(path));
        const std::int64_t size = file.size();
        // The division drops the fraction: with a capacity of 700, a total of 733,000,000 bytes
        // gives 699 and still fits, while 734,003,200 bytes gives exactly 700 and starts a new
        // disc.
        if ((sum + size) / 1024 / 1024 >= capacityMb) {
            Debug(QStringLiteral("CDAuftrag mit %1 Bytes abschließen").arg(sum));
            Debug(QStringLiteral("CDAuftrag #%1 generieren").arg(list.size() + 1));
            list.push_back(NewDiscOrder(auftrag, false));
            sum = 0;
        }
        list.back()->Positionen().Add(item->Clone());
        // Added after the possible switch, so the file counts towards the disc it was put on.
        sum += size;
    }
}

} // namespace kvr
