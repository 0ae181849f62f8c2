/*
 * Writes the header lines of an order description from the order, its customer and the context
 * given to the constructor. The base class supplies the order, its number and the line output, and
 * TAuftragDscLines formats each line, so the code here settles which value goes in and in what
 * order.
 */
#include "app/kvr/business/auftragdscwriterkvr.h"

#include <utility>

#include "business/auftrag.h"
#include "business/auftragdsclines.h"

namespace kvr {

TAuftragDscWriterKvr::TAuftragDscWriterKvr(TAuftragDscKontext kontext) : TAuftragDscWriter(std::move(kontext)) {}

void TAuftragDscWriterKvr::WriteHeader()
{
    const TAuftrag& auftrag = Auftrag();
    const TKunde& kunde = auftrag.Kunde();
    const auto bilder = auftrag.GetBildPositionen();
    // Without image positions there is no Oberflaeche to name and OberflaecheCode gets a null
    // pointer; otherwise the first image position speaks for the whole order.
    const TOberflaeche* oberflaeche = bilder.empty() ? nullptr : &bilder.front()->Oberflaeche();

    WriteLine(TAuftragDscLines::AuftragLine(AuftragNr(), Kontext().email, auftrag.HasGutschein(),
                                            TAuftragDscLines::OberflaecheCode(oberflaeche)));
    WriteLine(TAuftragDscLines::FilialeLine(Kontext().haendlerNr));
    WriteLine(TAuftragDscLines::NameLine(kunde.Name()));
    WriteLine(TAuftragDscLines::StrasseLine(kunde.Strasse()));
    WriteLine(TAuftragDscLines::PlzLine(kunde.Plz(), auftrag.LieferKundeActive() ? &auftrag.LieferKunde() : nullptr));
    WriteLine(TAuftragDscLines::OrtLine(kunde.Ort()));
    WriteLine(TAuftragDscLines::LandLine(kunde.Land()));
    WriteLine(TAuftragDscLines::ZahlungsartLine(TAuftragDscLines::ZahlungsCode(
        auftrag.ZahlungsArt(), Kontext().haendlerIstShop, Kontext().haendlerMitPostversand, Kontext().shopWithPostal)));
}

} // namespace kvr
