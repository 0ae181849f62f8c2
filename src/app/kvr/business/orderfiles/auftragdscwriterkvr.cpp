/*
 * Collects the settings an order description needs into a context and writes the header lines from
 * that context and the order. InstallAsEditionWriter registers ForApplication as the factory,
 * ForApplication calls KontextFor with the application's singletons, and the base class keeps the
 * result for WriteHeader. The header code itself reads no settings.
 */
#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"

#include <optional>
#include <utility>

#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragdsclines.h"
#include "settings/lab/versionsettings.h"

namespace kvr {

TAuftragDscWriterKvr::TAuftragDscWriterKvr(TAuftragDscKontext kontext) : TAuftragDscWriter(std::move(kontext))
{
}

TAuftragDscKontext TAuftragDscWriterKvr::KontextFor(const TKvrUserSettings& user,
                                                    const TVersionSettings& version,
                                                    THaendlerRepository& haendler)
{
    TAuftragDscKontext kontext;
    kontext.currency = version.Currency();
    kontext.email = user.GetEmail();
    kontext.shopWithPostal = user.ShopWithPostal;
    // Without a dealer id the dealer fields keep the defaults of TAuftragDscKontext. With an id
    // the list does not know, the number is still taken over and only the two flags keep their
    // defaults.
    if (const std::optional<int> id = user.HaendlerId()) {
        kontext.haendlerNr = *id;
        if (const auto found = haendler.FindHaendler(*id)) {
            kontext.haendlerIstShop = found->Typ() == THaendler::TypShop;
            kontext.haendlerMitPostversand = found->DeliveryChoice();
        }
    }
    return kontext;
}

std::unique_ptr<TAuftragDscWriterKvr> TAuftragDscWriterKvr::ForApplication()
{
    const TKvrApplicationSettings& settings = TKvrApplicationSettings::Instance();
    return std::make_unique<TAuftragDscWriterKvr>(
        KontextFor(settings.KvrUserSettings(), settings.VersionSettings(), THaendlerRepository::Instance()));
}

void TAuftragDscWriterKvr::InstallAsEditionWriter()
{
    // The lambda puts off ForApplication until a writer is asked for, so the context reflects the
    // settings of that moment and not those at installation.
    SetEditionFactory([]() -> std::unique_ptr<TAuftragDscWriter> { return ForApplication(); });
}

void TAuftragDscWriterKvr::WriteHeader()
{
    const TAuftrag& auftrag = Auftrag();
    const TKunde& kunde = auftrag.Kunde();
    const auto bilder = auftrag.GetBildPositionen();
    // The first image position decides the code for the whole order; an order without one passes a
    // null pointer.
    const TOberflaeche* oberflaeche = bilder.empty() ? nullptr : &bilder.front()->Oberflaeche();

    WriteLine(TAuftragDscLines::AuftragLine(AuftragNr(), Kontext().email, auftrag.HasGutschein(),
                                            TAuftragDscLines::OberflaecheCode(oberflaeche)));
    WriteLine(TAuftragDscLines::FilialeLine(Kontext().haendlerNr));
    WriteLine(TAuftragDscLines::NameLine(kunde.Name()));
    WriteLine(TAuftragDscLines::StrasseLine(kunde.Strasse()));
    // A null pointer tells PlzLine that no separate delivery address is active.
    WriteLine(TAuftragDscLines::PlzLine(kunde.Plz(),
                                        auftrag.LieferKundeActive() ? &auftrag.LieferKunde() : nullptr));
    WriteLine(TAuftragDscLines::OrtLine(kunde.Ort()));
    WriteLine(TAuftragDscLines::LandLine(kunde.Land()));
    WriteLine(TAuftragDscLines::ZahlungsartLine(
        TAuftragDscLines::ZahlungsCode(auftrag.ZahlungsArt(), Kontext().haendlerIstShop,
                                       Kontext().haendlerMitPostversand, Kontext().shopWithPostal)));
}

} // namespace kvr
