/*
 * Fills a caller's order in memory and, when given a folder, writes one small file for each image
 * position. BuildBeispielAuftrag sets the header, addresses and voucher first, then adds the
 * positions in a fixed order that matches the numbers at the start of the image file names.
 * AddBeispielBild gives each image position its defaults and returns a reference to it, through
 * which the builder overrides single values. The files come last because their paths are read back
 * from the positions already added.
 */
#pragma once

// A rich example order for the tests of the order files: every kind of position, a voucher, a
// delivery address and umlauts everywhere.

#include <memory>

#include <QDir>
#include <QString>

#include "business/order/auftrag.h"
#include "support/settingsfixture.h"

namespace kvr::test {

/// An image position of article `artikelnr` printing `folder`/`filename`.
inline TAuftragPositionBild& AddBeispielBild(TAuftrag& auftrag, const QString& artikelnr,
                                             const QString& folder, const QString& filename)
{
    // The finished position is moved into the order's list, so callers go on working through the
    // returned reference and own nothing themselves.
    auto bild = std::make_unique<TAuftragPositionBild>();
    bild->SetArtikelNr(artikelnr);
    bild->SetBezeichnung(QStringLiteral("Abzug ") + artikelnr);
    bild->SetAnzahl(1);
    bild->SetPreis(0.19);
    bild->SetPreisBasis(0.19);
    bild->SetDirectory(folder);
    bild->SetFilename(filename);
    // A fixed text of 32 hex digits, not computed from the file, so the order looks the same with
    // and without files on disk.
    bild->SetChecksum(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    return auftrag.Positionen().Add(std::move(bild));
}

/// Fills `auftrag` with header, both addresses, a percent voucher, an article position, image positions
/// (one matt with options and a promotion, one composed parent with two pages) and a disc file. The image
/// files are written into `folder` when it is not empty.
inline void BuildBeispielAuftrag(TAuftrag& auftrag, const QString& folder, const TProduktLinie& linie)
{
    auftrag.SetId(QStringLiteral("12345678"));
    auftrag.SetExportMediumDir(QStringLiteral("/media/Übergabe"));
    auftrag.SetCdOnly(true);
    auftrag.SetProduktLinie(linie);
    TKunde& kunde = auftrag.Kunde();
    kunde.SetName(QStringLiteral("Jürgen Größe"));
    // The & and the angle brackets must be escaped in XML, so a writer that puts this street in
    // unescaped yields a malformed file.
    kunde.SetStrasse(QStringLiteral("Hauptstraße 5 & <Hof>"));
    kunde.SetLand(QStringLiteral("D"));
    kunde.SetPlz(QStringLiteral("50667"));
    kunde.SetOrt(QStringLiteral("Köln"));
    kunde.SetEmail(QStringLiteral("juergen@example.org"));
    auftrag.SetLieferKundeActive(true);
    TKunde& liefer = auftrag.LieferKunde();
    liefer.SetName(QStringLiteral("Änne Müller"));
    liefer.SetStrasse(QStringLiteral("Ölweg 1"));
    liefer.SetLand(QStringLiteral("A"));
    liefer.SetPlz(QStringLiteral("1010"));
    liefer.SetOrt(QStringLiteral("Wien"));

    // With the type Percent the value 12.5 is a percentage, not an amount. The article number P10
    // is that of the matt print added below; change both together.
    TGutschein& gutschein = auftrag.Gutschein();
    gutschein.SetNr(QStringLiteral("BON-ÄÖÜ"));
    gutschein.SetWert(12.5);
    gutschein.SetBetragMin(0.1);
    gutschein.SetSystem(true);
    gutschein.SetType(TGutscheinTyp::Percent);
    gutschein.SetArtikelNr(QStringLiteral("P10"));
    gutschein.SetArtikelGruppe(QStringLiteral("PRIN*"));
    gutschein.SetUsed(true);

    auto artikel = std::make_unique<TAuftragPosition>();
    artikel->SetArtikelNr(QStringLiteral("999"));
    artikel->SetBezeichnung(QStringLiteral("Wertbon"));
    artikel->SetText(QStringLiteral("abzüglich"));
    artikel->SetDsc(QStringLiteral("abz.Wertbon"));
    // A negative price with a count of 1 makes this position a deduction of 5.
    artikel->SetPreis(-5);
    artikel->SetPreisBasis(-5);
    artikel->SetAnzahl(1);
    auftrag.Positionen().Add(std::move(artikel));

    TAuftragPositionBild& matt =
        AddBeispielBild(auftrag, QStringLiteral("P10"), folder, QStringLiteral("1-Straße.jpg"));
    matt.SetAnzahl(3);
    matt.SetPreis(0.1);
    // Differs from the price of 0.1, whereas the helper sets both to 0.19, so mixing up the two
    // values shows in this position.
    matt.SetPreisBasis(12.5);
    matt.SetText(QStringLiteral("Grüße"));
    matt.SetDsc(QStringLiteral("10x15"));
    matt.SetFilenameOriginal(QStringLiteral("/home/kunde/Bilder/Straße.jpg"));
    matt.SetOberflaeche(TOberflaeche::Matt());
    matt.SetOberflaecheSupported(TOberflaeche::Glanz());
    matt.SetBreite(10);
    matt.SetHoehe(15);
    matt.SetProduktLinie(linie);
    matt.SetAuspraegungCodes(QStringLiteral("KM RA"));
    matt.SetPreisAktion(true);

    TAuftragPositionBild& buch =
        AddBeispielBild(auftrag, QStringLiteral("HEFT"), folder, QStringLiteral("2-buch.jpg"));
    // The id 7 must equal the parent id set on the pages below, and the count of 2 must equal the
    // number of passes of the loop.
    buch.SetPositionId(7);
    buch.SetArtikelSeitePositionCnt(2);
    buch.SetOberflaeche(TOberflaeche::Glanz());
    // The file numbers go on from the two images before: i = 0 gives "3-seite.jpg", i = 1 gives
    // "4-seite.jpg".
    for (int i = 0; i < 2; ++i) {
        TAuftragPositionBild& seite = AddBeispielBild(auftrag, QStringLiteral("SEITE"), folder,
                                                      QStringLiteral("%1-seite.jpg").arg(3 + i));
        seite.SetParentId(7);
        seite.SetSystemPosition(true);
    }

    auto cd = std::make_unique<TAuftragPositionCdFile>();
    cd->SetDirectory(folder);
    cd->SetFilename(QStringLiteral("readme.txt"));
    auftrag.Positionen().Add(std::move(cd));

    // With an empty folder nothing touches the disk. Otherwise the folder must exist before the
    // files are written. Each gets a text with its own name, such as "image of 2-buch.jpg", so
    // contents differ but cannot be decoded as pictures.
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        for (const auto& bild : auftrag.GetBildPositionen())
            WriteAll(bild->GetFullFileName(), "image of " + bild->Filename().toUtf8());
    }
}

} // namespace kvr::test
