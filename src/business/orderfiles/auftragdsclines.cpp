/*
 * Builds the text lines that describe an order, one method per kind of line, from values the
 * caller passes in; nothing is kept between calls. Free text goes through Clean first, then Left
 * and Pad bring it to its column width, both counting characters with Length. Prices are rounded
 * by WholeCents. AuftragLine and ZahlungsartLine take ready codes, such as OberflaecheCode and
 * ZahlungsCode make, and insert them unchanged.
 */
#include "business/orderfiles/auftragdsclines.h"

#include <cmath>

#include <QList>

#include "business/catalogue/oberflaeche.h"
#include "business/order/kunde.h"
#include "business/order/zahlungsartinformation.h"

namespace kvr {

namespace {

constexpr int kAuftragNrBreite = 6;
constexpr int kArtikelNrBreite = 3;
constexpr int kPreisBreite = 7;
constexpr int kFilialeStellen = 4;

const QString kSep = QStringLiteral(", ");

/// The whole cents of `value`, halves away from zero, taken from its 15 significant decimal digits
/// so that a price like 1.005 counts as the decimal it stands for. False when out of range.
bool WholeCents(double value, qint64& cents)
{
    if (!std::isfinite(value))
        return false;
    // Fifteen significant digits hide the binary error: 1.005 gives "1.00500000000000e+00", so the
    // digits start 1005, the cut is 3, the whole part is 100 and the next digit 5 rounds it up to
    // 101.
    const QString e = QString::number(std::fabs(value), 'e', 14); // d.dddddddddddddde+XX
    const int ePos = e.indexOf(QLatin1Char('e'));
    const QString digits = e.left(1) + e.mid(2, ePos - 2);
    const int cut = e.mid(ePos + 1).toInt() + 3; // digits before the cents' end
    // At most 17 digits are gathered, which fits a qint64 with room for rounding up.
    if (cut > 17)
        return false;
    qint64 whole = 0;
    // Large values need more than the 15 digits at hand; the missing places count as zero.
    for (int i = 0; i < cut; ++i)
        whole = whole * 10 + (i < digits.size() ? digits.at(i).digitValue() : 0);
    // For 0.005 the cut is 0 and the first digit 5 rounds up to one cent; for 0.0005 the cut is
    // negative and the result stays 0.
    if (cut >= 0 && cut < digits.size() && digits.at(cut).digitValue() >= 5)
        ++whole;
    cents = whole;
    return true;
}

} // namespace

// The number is filled with blanks to six characters but never shortened. With a voucher and
// surface code 1 the line ends in "G1.0 O1", without one in "V1.0 O1".
QString TAuftragDscLines::AuftragLine(const QString& auftragNr, const QString& email, bool hasGutschein,
                                      const QString& oberflaecheCode)
{
    const QString nr = auftragNr.isEmpty() ? DefaultAuftragNr() : Clean(auftragNr);
    return Pad(nr, kAuftragNrBreite, QLatin1Char(' ')) + QLatin1Char(' ') + Clean(email) +
           QStringLiteral(" \"KVR3\" ") + (hasGutschein ? QLatin1Char('G') : QLatin1Char('V')) +
           QStringLiteral("1.0 O") + oberflaecheCode;
}

QString TAuftragDscLines::FilialeLine(std::int32_t haendlerNr)
{
    // Widened before taking the absolute value, because the smallest 32-bit number has no positive
    // counterpart. The sign goes before the zeros: -12 becomes "Filiale:-0012".
    const QString digits = QString::number(std::abs(static_cast<qint64>(haendlerNr)));
    return QStringLiteral("Filiale:") + (haendlerNr < 0 ? QStringLiteral("-") : QString()) +
           Pad(digits, kFilialeStellen, QLatin1Char('0'), true);
}

QString TAuftragDscLines::NameLine(const QString& name)
{
    return QStringLiteral("Name: ") + Clean(name);
}

QString TAuftragDscLines::StrasseLine(const QString& strasse)
{
    return QStringLiteral("Strasse: ") + Clean(strasse);
}

QString TAuftragDscLines::PlzLine(const QString& plz, const TKunde* lieferKunde)
{
    if (!lieferKunde)
        return QStringLiteral("PLZ: ") + Clean(plz);
    // With a delivery address, its five fields follow the padded post code on the same line; an
    // empty field still gets its separator, so the positions stay fixed.
    QString line = QStringLiteral("PLZ: ") + Pad(Clean(plz), kAuftragNrBreite, QLatin1Char(' '));
    for (const QString* field : {&lieferKunde->Name(), &lieferKunde->Strasse(), &lieferKunde->Plz(),
                                 &lieferKunde->Ort(), &lieferKunde->Land()})
        line += FeldTrenner + Clean(*field);
    return line;
}

QString TAuftragDscLines::OrtLine(const QString& ort)
{
    return QStringLiteral("Ort: ") + Clean(ort);
}

QString TAuftragDscLines::LandLine(const QString& land)
{
    return QStringLiteral("Land:") + Clean(land);
}

QString TAuftragDscLines::ZahlungsartLine(const QString& code)
{
    return QStringLiteral("Zahlungsart:") + code;
}

QString TAuftragDscLines::OberflaecheCode(const TOberflaeche* oberflaeche)
{
    // Compares addresses, not contents: only the shared gloss and matt objects are recognised,
    // while null or a copy gives "?".
    if (oberflaeche == &TOberflaeche::Glanz())
        return QStringLiteral("0");
    if (oberflaeche == &TOberflaeche::Matt())
        return QStringLiteral("1");
    return QStringLiteral("?");
}

QString TAuftragDscLines::ZahlungsCode(const TZahlungsArtInformation& zahlungsart, bool haendlerIstShop,
                                       bool haendlerMitPostversand, bool shopWithPostal)
{
    // A shop order gets "S" whatever the payment kind, unless both postal flags are set; only
    // then, or without a shop, does the payment kind decide.
    if (haendlerIstShop && !(haendlerMitPostversand && shopWithPostal))
        return QStringLiteral("S");
    if (dynamic_cast<const TZahlungsArtRechnung*>(&zahlungsart))
        return QStringLiteral("E");
    if (const auto* karte = dynamic_cast<const TZahlungsArtKreditKarte*>(&zahlungsart))
        return QStringLiteral("K:") + Clean(karte->Id());
    if (const auto* bank = dynamic_cast<const TZahlungsArtBankeinzug*>(&zahlungsart))
        return QStringLiteral("B:") + Clean(bank->Blz()) + QLatin1Char(':') + Clean(bank->KontoNr());
    // No payment chosen, or a kind not handled above, gives an empty code.
    return QString();
}

QString TAuftragDscLines::AuspraegungText(const QString& codes)
{
    QString text = codes;
    // Only the first occurrence of each code is replaced. The search is case-sensitive, so the
    // "Ko" in the inserted text is not taken for a "KO" code.
    qsizetype at = text.indexOf(QStringLiteral("KM"));
    if (at >= 0)
        text.replace(at, 2, QStringLiteral("MIT autom. Korr."));
    at = text.indexOf(QStringLiteral("KO"));
    if (at >= 0)
        text.replace(at, 2, QStringLiteral("OHNE autom. Korr."));
    return text;
}

QString TAuftragDscLines::Bezeichnung(const QString& dsc, const QString& name, const QString& codes)
{
    QString text = dsc.isEmpty() ? name : dsc;
    if (!codes.isEmpty())
        text += QLatin1Char(' ') + AuspraegungText(codes);
    // Cleaning comes before cutting because composing characters can shorten the text.
    return Left(Clean(text), BezeichnungBreite);
}

QString TAuftragDscLines::Preis(double preis)
{
    qint64 cents = 0;
    // Values that are not finite or too large for WholeCents fall back to Qt's own formatting.
    if (!WholeCents(preis, cents))
        return QString::number(preis, 'f', 2);
    // The sign is dropped when the amount rounds to zero, so -0.001 gives "0.00" and not "-0.00".
    const QString sign = (preis < 0 && cents != 0) ? QStringLiteral("-") : QString();
    // The cents are filled to two digits: 1205 cents become "12.05".
    return sign + QString::number(cents / 100) + QLatin1Char('.') +
           Pad(QString::number(cents % 100), 2, QLatin1Char('0'), true);
}

// Fills with zeros on the left, so "7" becomes "007"; longer numbers stay whole and widen the
// column.
QString TAuftragDscLines::ArtikelNr(const QString& artikelnr)
{
    return Pad(Clean(artikelnr), kArtikelNrBreite, QLatin1Char('0'), true);
}

QString TAuftragDscLines::BildLine(std::int32_t anzahl, const QString& artikelnr, const QString& bezeichnung,
                                   const QString& currency, double preis, const QString& uploadName,
                                   const QString& originalName)
{
    // The name is cut and then filled to exactly its column width, whereas a price longer than
    // seven characters is kept whole and shifts what follows.
    QString line = QString::number(anzahl) + kSep + ArtikelNr(artikelnr) + QLatin1Char(' ') +
                   Pad(Left(Clean(bezeichnung), BezeichnungBreite), BezeichnungBreite, QLatin1Char(' ')) +
                   QLatin1Char(' ') + Clean(currency) +
                   Pad(Preis(preis), kPreisBreite, QLatin1Char(' '), true) + kSep + Clean(uploadName);
    if (!originalName.isEmpty())
        line += kSep + Clean(originalName);
    return line;
}

QString TAuftragDscLines::ZusatzLine(std::int32_t anzahl, const QString& artikelnr, const QString& text,
                                     const QString& currency, double preis)
{
    // Ends with the separator although no file name follows.
    return QString::number(anzahl) + kSep + ArtikelNr(artikelnr) + QLatin1Char(' ') +
           Pad(Left(Clean(text), BezeichnungBreite), BezeichnungBreite, QLatin1Char(' ')) + Clean(currency) +
           Pad(Preis(preis), kPreisBreite, QLatin1Char(' '), true) + kSep;
}

QString TAuftragDscLines::Clean(const QString& text)
{
    // Composes letters and separate accents into single characters where possible, so that Length
    // counts them as one column.
    QString clean = text.normalized(QString::NormalizationForm_C);
    for (QChar& c : clean) {
        // Control characters, line breaks and tabs among them, become blanks so that a field
        // cannot split its line.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    return clean;
}

int TAuftragDscLines::Length(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character, at its first half; an unpaired half counts by
        // itself.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

QString TAuftragDscLines::Left(const QString& text, int count)
{
    int seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
            continue;
        // Cuts only where a new character begins, so a surrogate pair is never torn apart.
        if (seen == count)
            return text.left(i);
        ++seen;
    }
    return text;
}

QString TAuftragDscLines::Pad(const QString& text, int width, QChar ch, bool left)
{
    // Measured with Length rather than size(), otherwise a text with surrogate pairs would get too
    // little fill.
    const int missing = width - Length(text);
    if (missing <= 0)
        return text;
    const QString fill(missing, ch);
    return left ? fill + text : text + fill;
}

} // namespace kvr
