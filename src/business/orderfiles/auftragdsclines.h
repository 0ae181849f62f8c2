#pragma once

// The lines of the order description the lab reads, built from plain values.

#include <cstdint>

#include <QString>

namespace kvr {

class TKunde;
class TOberflaeche;
class TZahlungsArtInformation;

/// Builds the fixed-layout lines of auftrag.dsc: widths, padding, codes and the money format. Widths
/// count characters (code points); each character becomes one byte in the file, so a width holds in
/// bytes too. Every free text is brought to its composed form first, and control characters in it
/// become blanks, so that a value can never break a line or fake the delivery-address separator.
class TAuftragDscLines
{
public:
    /// Separates the delivery-address fields on the post-code line.
    static constexpr QChar FeldTrenner = QChar(0x1E);
    /// Written when the caller has no order number (a disc order).
    static QString DefaultAuftragNr() { return QStringLiteral("999999"); }
    /// Width of a description or text.
    static constexpr int BezeichnungBreite = 30;

    /// Line 1: order number padded to 6, the e-mail address and the format tag, for instance
    /// `123456 a@b.de "KVR3" V1.0 O0`.
    static QString AuftragLine(const QString& auftragNr, const QString& email, bool hasGutschein,
                               const QString& oberflaecheCode);
    /// "Filiale:" and the dealer number as at least four digits.
    static QString FilialeLine(std::int32_t haendlerNr);
    static QString NameLine(const QString& name);
    static QString StrasseLine(const QString& strasse);
    /// "PLZ: " and the post code; with a delivery address the post code is padded to 6 and followed by
    /// the address's name, street, post code, town and country, each after the field separator.
    static QString PlzLine(const QString& plz, const TKunde* lieferKunde = nullptr);
    static QString OrtLine(const QString& ort);
    static QString LandLine(const QString& land);
    static QString ZahlungsartLine(const QString& code);

    /// "0" for glossy, "1" for matte, "?" for none (or no image position at all: pass null).
    static QString OberflaecheCode(const TOberflaeche* oberflaeche);
    /// "E" invoice, "K:" + id card, "B:" + bank code + ":" + account direct debit, empty for none.
    /// A shop dealer makes it "S", unless the dealer offers postal delivery too and the customer chose it.
    static QString ZahlungsCode(const TZahlungsArtInformation& zahlungsart, bool haendlerIstShop,
                                bool haendlerMitPostversand, bool shopWithPostal);

    /// The option codes with the first "KM" and then the first "KO" spelt out.
    static QString AuspraegungText(const QString& codes);
    /// `dsc` when set, else `name`; a blank and the spelt-out option codes when there are any; cut to 30.
    static QString Bezeichnung(const QString& dsc, const QString& name, const QString& codes);

    /// The price with two decimals and a decimal point, halves rounded away from zero ("12.50").
    static QString Preis(double preis);
    /// The article number padded on the left with "0" to 3.
    static QString ArtikelNr(const QString& artikelnr);

    /// An image line; `originalName` (a bare file name) is appended only when not empty.
    static QString BildLine(std::int32_t anzahl, const QString& artikelnr, const QString& bezeichnung,
                            const QString& currency, double preis, const QString& uploadName,
                            const QString& originalName);
    /// A line of an article without image (voucher, adjustment); it ends with ", ".
    static QString ZusatzLine(std::int32_t anzahl, const QString& artikelnr, const QString& text,
                              const QString& currency, double preis);

    /// `text` in composed form with every control character replaced by a blank.
    static QString Clean(const QString& text);
    /// The number of characters (code points) of `text`.
    static int Length(const QString& text);
    /// The first `count` characters (code points) of `text`.
    static QString Left(const QString& text, int count);
    /// `text` filled with `ch` up to `width` characters, on the right or (with `left`) on the left;
    /// a longer text stays whole.
    static QString Pad(const QString& text, int width, QChar ch, bool left = false);
};

} // namespace kvr
