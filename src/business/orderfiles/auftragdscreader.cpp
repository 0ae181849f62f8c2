/*
 * Turns the lines of an order description back into a header record and a list of position
 * records. Loading decodes the file and hands its lines to the parser, which reads the eight fixed
 * header lines by their prefixes and then each further line from left to right by separators and a
 * fixed text width. A mismatch ends in an exception that carries the line number and the file
 * label, so the label has to be set before any line is looked at. Results stay in the object until
 * the next parse resets them.
 */
#include "business/orderfiles/auftragdscreader.h"

#include <algorithm>

#include <QFileInfo>

#include "business/orderfiles/auftragdsclines.h"
#include "business/orderfiles/cp1252textfile.h"
#include "system/exception.h"

namespace kvr {

namespace {

constexpr int kKopfZeilen = 8;
const QString kSep = QStringLiteral(", ");
// The end of the first line after the e-mail address: `"KVR3" V1.0 O?`.
constexpr int kTagLength = 14;

} // namespace

void TAuftragDscReader::LoadFromFile(const QString& path)
{
    Parse(TCp1252TextFile::Read(path), QFileInfo(path).fileName());
}

void TAuftragDscReader::Parse(const QStringList& lines, const QString& fileLabel)
{
    // Results of an earlier parse are dropped first, so one reader can be used for several files.
    m_fileLabel = fileLabel;
    m_kopf = TAuftragDscKopf();
    m_zeilen.clear();
    if (lines.size() < kKopfZeilen)
        Fail(lines.size() + 1,
             QStringLiteral("the header has %1 lines, not %2").arg(lines.size()).arg(kKopfZeilen));
    ParseKopf(lines);
    for (int i = kKopfZeilen; i < lines.size(); ++i)
        m_zeilen.push_back(ParseZeile(lines.at(i), i + 1));
}

void TAuftragDscReader::ParseKopf(const QStringList& lines)
{
    // The line is taken apart from its end, because the tag has a fixed length while the number
    // and the address vary. The shortest accepted line has 16 characters: one digit, a blank and
    // the 14 of the tag.
    const QString& first = lines.at(0);
    const QString tag = first.right(kTagLength);
    if (first.size() < kTagLength + 2 || !tag.startsWith(QStringLiteral("\"KVR3\" ")) ||
        tag.mid(8, 5) != QStringLiteral("1.0 O") ||
        first.at(first.size() - kTagLength - 1) != QLatin1Char(' '))
        Fail(1, QStringLiteral("expected the order number, the e-mail address and the format tag"));
    // In `"KVR3" V1.0 O0` index 7 is the V, and the last character, index 13, is the surface code.
    const QChar art = tag.at(7);
    if (art != QLatin1Char('G') && art != QLatin1Char('V'))
        Fail(1, QStringLiteral("expected G or V in the format tag"));
    m_kopf.gutschein = art == QLatin1Char('G');
    m_kopf.oberflaecheCode = tag.right(1);
    const QString head = first.left(first.size() - kTagLength - 1);
    const qsizetype blank = head.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        Fail(1, QStringLiteral("expected the order number"));
    m_kopf.auftragNr = head.left(blank);
    // The number is padded to 6 characters, then a blank separates it from the address.
    const qsizetype emailStart = std::max<qsizetype>(blank, 6) + 1;
    if (head.size() < emailStart || !head.mid(blank, emailStart - blank).trimmed().isEmpty())
        Fail(1, QStringLiteral("expected the order number padded to 6 characters and a blank"));
    m_kopf.email = head.mid(emailStart);

    bool ok = false;
    m_kopf.haendlerNr = After(lines.at(1), 2, QStringLiteral("Filiale:")).toInt(&ok);
    if (!ok)
        Fail(2, QStringLiteral("expected the dealer number"));
    m_kopf.name = After(lines.at(2), 3, QStringLiteral("Name: "));
    m_kopf.strasse = After(lines.at(3), 4, QStringLiteral("Strasse: "));
    const QString plz = After(lines.at(4), 5, QStringLiteral("PLZ: "));
    // No separator gives one field, the plain post code; five separators give six fields, the
    // first being the customer's own post code with its padding.
    const QStringList fields = plz.split(TAuftragDscLines::FeldTrenner);
    if (fields.size() == 1) {
        m_kopf.plz = plz;
    } else if (fields.size() == 6) {
        m_kopf.plz = fields.at(0).trimmed();
        m_kopf.lieferKundeActive = true;
        m_kopf.lieferKunde.SetName(fields.at(1));
        m_kopf.lieferKunde.SetStrasse(fields.at(2));
        m_kopf.lieferKunde.SetPlz(fields.at(3));
        m_kopf.lieferKunde.SetOrt(fields.at(4));
        m_kopf.lieferKunde.SetLand(fields.at(5));
    } else {
        Fail(5,
             QStringLiteral("expected the post code, optionally followed by five delivery-address fields"));
    }
    m_kopf.ort = After(lines.at(5), 6, QStringLiteral("Ort: "));
    m_kopf.land = After(lines.at(6), 7, QStringLiteral("Land:"));
    m_kopf.zahlungsart = After(lines.at(7), 8, QStringLiteral("Zahlungsart:"));
}

TAuftragDscZeile TAuftragDscReader::ParseZeile(const QString& line, int lineNo) const
{
    TAuftragDscZeile zeile;
    const qsizetype countEnd = line.indexOf(kSep);
    bool ok = false;
    // Without a count before the separator `ok` stays false, so the check below catches that case
    // as well.
    zeile.anzahl = countEnd > 0 ? line.left(countEnd).toInt(&ok) : 0;
    if (!ok)
        Fail(lineNo, QStringLiteral("expected the count and \", \""));
    qsizetype pos = countEnd + kSep.size();
    const qsizetype nrEnd = line.indexOf(QLatin1Char(' '), pos);
    if (nrEnd <= pos)
        Fail(lineNo, QStringLiteral("expected the article number and a blank"));
    zeile.artikelnr = line.mid(pos, nrEnd - pos);
    pos = nrEnd + 1;
    // The extra 1 guarantees that the character after the text exists, since it is read to tell
    // the two kinds of line apart.
    if (line.size() < pos + TAuftragDscLines::BezeichnungBreite + 1)
        Fail(lineNo, QStringLiteral("expected a text of 30 characters"));
    QString text = line.mid(pos, TAuftragDscLines::BezeichnungBreite);
    // Trailing blanks are padding; leading ones belong to the text, which is why trimmed() is not
    // used.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    zeile.text = text;
    pos += TAuftragDscLines::BezeichnungBreite;
    // In `1, 042 ` the text starts at index 7 and ends at 36. A blank at 37 marks an image line,
    // whose currency then starts at 38; otherwise the currency itself stands at 37.
    zeile.bild = line.at(pos) == QLatin1Char(' ');
    if (zeile.bild)
        ++pos;
    const qsizetype currencyStart = pos;
    // The currency has no fixed width and runs up to the first blank, digit or minus sign:
    // `EUR-3.00` splits into `EUR` and `-3.00`.
    while (pos < line.size() && line.at(pos) != QLatin1Char(' ') && !line.at(pos).isDigit() &&
           line.at(pos) != QLatin1Char('-'))
        ++pos;
    zeile.currency = line.mid(currencyStart, pos - currencyStart);
    const qsizetype priceEnd = line.indexOf(kSep, pos);
    const QString price = priceEnd < 0 ? QString() : line.mid(pos, priceEnd - pos).trimmed();
    zeile.preis = price.toDouble(&ok);
    if (zeile.currency.isEmpty() || !ok || price.indexOf(QLatin1Char('.')) != price.size() - 3)
        Fail(lineNo, QStringLiteral("expected the currency, a price with two decimals and \", \""));
    const QString rest = line.mid(priceEnd + kSep.size());
    if (!zeile.bild) {
        if (!rest.isEmpty())
            Fail(lineNo, QStringLiteral("expected the end of the line after the price"));
        return zeile;
    }
    // The first separator ends the upload name; later ones stay part of the original name.
    const qsizetype uploadEnd = rest.indexOf(kSep);
    zeile.uploadName = uploadEnd < 0 ? rest : rest.left(uploadEnd);
    zeile.originalName = uploadEnd < 0 ? QString() : rest.mid(uploadEnd + kSep.size());
    if (zeile.uploadName.isEmpty())
        Fail(lineNo, QStringLiteral("expected the upload file name"));
    return zeile;
}

// The prefix has to match exactly, including its blank: `Ort: ` has one, `Land:` has none.
QString TAuftragDscReader::After(const QString& line, int lineNo, const QString& prefix) const
{
    if (!line.startsWith(prefix))
        Fail(lineNo, QStringLiteral("expected \"%1\"").arg(prefix));
    return line.mid(prefix.size());
}

void TAuftragDscReader::Fail(int lineNo, const QString& problem) const
{
    // Label and problem are filled in by one call, so a `%3` inside a file name is not taken for a
    // placeholder.
    throw Exception(QStringLiteral("Line %1 of %2: %3").arg(lineNo).arg(m_fileLabel, problem));
}

} // namespace kvr
