/*
 * Fills an order from its XML document. ReadFromFile loads the bytes, ReadFromBytes parses them,
 * checks the root element and then calls the section readers one after another, each of which
 * looks up its own element below the root. Children are found by name, so their order in the
 * document does not matter. Values are set on the order as they are read, so an exception midway
 * leaves it partly filled and the caller should discard it.
 */
#include "business/orderfiles/auftragxmlreader.h"

#include <utility>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/order/auftrag.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/safepath.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

// A missing element gives a null QDomElement whose text is empty, so Text alone cannot tell
// missing from empty. Has makes that difference where a default must survive.
QString Text(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name).text();
}

bool Has(const QDomElement& parent, const QString& name)
{
    return !parent.firstChildElement(name).isNull();
}

// Bool, Float and Int convert through TFixedFormat, the helper TAuftragXmlWriter formats with;
// both sides must keep to the same text forms.
bool Bool(const QDomElement& parent, const QString& name)
{
    return TFixedFormat::TextToBool(Text(parent, name));
}

double Float(const QDomElement& parent, const QString& name)
{
    return TFixedFormat::TextToFloat(Text(parent, name));
}

std::int32_t Int(const QDomElement& parent, const QString& name)
{
    return static_cast<std::int32_t>(TFixedFormat::TextToInt(Text(parent, name)));
}

void ReadAdresse(const QDomElement& element, TKunde& kunde)
{
    kunde.SetName(Text(element, QStringLiteral("name")));
    kunde.SetStrasse(Text(element, QStringLiteral("strasse")));
    kunde.SetLand(Text(element, QStringLiteral("land")));
    kunde.SetPlz(Text(element, QStringLiteral("plz")));
    kunde.SetOrt(Text(element, QStringLiteral("ort")));
}

} // namespace

TAuftragXmlReader::TAuftragXmlReader() = default;

TAuftragXmlReader::TAuftragXmlReader(std::shared_ptr<const TArtikelKatalog> katalog)
    : m_katalog(std::move(katalog))
{
}

TAuftragXmlReader::~TAuftragXmlReader() = default;

// Fetches the repository's catalogue on first use and then keeps it, so all product lines read by
// one reader come from the same catalogue. A null pointer given to the constructor leads to the
// repository as well.
const TArtikelKatalog& TAuftragXmlReader::Katalog()
{
    if (!m_katalog)
        m_katalog = TArtikelRepository::Instance().Katalog();
    return *m_katalog;
}

void TAuftragXmlReader::ReadFromFile(TAuftrag& auftrag, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Error reading file %1: %2").arg(path, file.errorString()));
    ReadFromBytes(auftrag, file.readAll(), path);
}

void TAuftragXmlReader::ReadFromBytes(TAuftrag& auftrag, const QByteArray& bytes, const QString& fileLabel)
{
    const QDomDocument doc = TXmlTools::ParseDocument(bytes, fileLabel);
    const QDomElement root = doc.documentElement();
    // The root is checked before the first setter runs, so a document of another kind leaves the
    // order untouched.
    if (root.isNull() || root.tagName().compare(QStringLiteral("auftrag"), Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Unexpected file format"));

    auftrag.SetId(root.attribute(QStringLiteral("id")));
    auftrag.SetArchivId(Text(root, QStringLiteral("archivid")));
    if (Has(root, QStringLiteral("exportmediumdir")))
        auftrag.SetExportMediumDir(Text(root, QStringLiteral("exportmediumdir")));
    ReadKunde(root, auftrag);
    auftrag.SetCdOnly(Bool(root, QStringLiteral("cdonly")));
    // An id the catalogue does not know is no error: the order keeps the product line it already
    // has.
    if (const TProduktLinie* linie = Katalog().FindProduktLinie(Text(root, QStringLiteral("produktlinie"))))
        auftrag.SetProduktLinie(*linie);
    ReadZahlungsArt(root, auftrag);
    ReadGutschein(root, auftrag);
    ReadPositionen(root, auftrag);
}

// Reads both addresses. The customer's fields are set even when the kunde element is missing, and
// are then empty; without a lieferkunde element the delivery data stays as it was.
void TAuftragXmlReader::ReadKunde(const QDomElement& root, TAuftrag& auftrag)
{
    const QDomElement kunde = root.firstChildElement(QStringLiteral("kunde"));
    ReadAdresse(kunde, auftrag.Kunde());
    auftrag.Kunde().SetEmail(Text(kunde, QStringLiteral("email")));

    const QDomElement liefer = root.firstChildElement(QStringLiteral("lieferkunde"));
    if (liefer.isNull())
        return;
    // The address is read even when the flag is off, since the writer stores an inactive delivery
    // address too.
    auftrag.SetLieferKundeActive(TFixedFormat::TextToBool(liefer.attribute(QStringLiteral("active"))));
    ReadAdresse(liefer, auftrag.LieferKunde());
}

// Creates the payment object that fits the typ attribute and hands its ownership to the order. The
// comparison is case-sensitive, unlike that of the root element. A missing zahlungsart element
// gives an empty typ and ends in the exception, so the element is mandatory. A new payment class
// needs a branch here that matches its XmlType.
void TAuftragXmlReader::ReadZahlungsArt(const QDomElement& root, TAuftrag& auftrag)
{
    const QDomElement element = root.firstChildElement(QStringLiteral("zahlungsart"));
    const QString typ = element.attribute(QStringLiteral("typ"));
    std::unique_ptr<TZahlungsArtInformation> zahlungsart;
    if (typ == QStringLiteral("none")) {
        zahlungsart = std::make_unique<TZahlungsArtKeine>();
    } else if (typ == QStringLiteral("creditcard")) {
        // The concrete type is kept until its own fields are set; the base pointer does not offer
        // them.
        auto karte = std::make_unique<TZahlungsArtKreditKarte>();
        karte->SetId(Text(element, QStringLiteral("id")));
        zahlungsart = std::move(karte);
    } else if (typ == QStringLiteral("bankcollection")) {
        auto bank = std::make_unique<TZahlungsArtBankeinzug>();
        bank->SetBlz(Text(element, QStringLiteral("blz")));
        bank->SetKontoNr(Text(element, QStringLiteral("kontonr")));
        zahlungsart = std::move(bank);
    } else if (typ == QStringLiteral("invoice")) {
        zahlungsart = std::make_unique<TZahlungsArtRechnung>();
    } else {
        throw Exception(QStringLiteral("Invalid payment type '%1'").arg(typ));
    }
    auftrag.SetZahlungsArt(std::move(zahlungsart));
}

void TAuftragXmlReader::ReadGutschein(const QDomElement& root, TAuftrag& auftrag)
{
    const QDomElement element = root.firstChildElement(QStringLiteral("gutschein"));
    // Returns before the order's voucher is touched: the writer leaves the element out for an
    // order without one.
    if (element.isNull())
        return;
    TGutschein& gutschein = auftrag.Gutschein();
    gutschein.SetNr(Text(element, QStringLiteral("nr")));
    gutschein.SetWert(Float(element, QStringLiteral("wert")));
    gutschein.SetBetragMin(Float(element, QStringLiteral("betragmin")));
    // The Has test comes first so that a missing flag counts as false without empty text reaching
    // the conversion.
    gutschein.SetSystem(Has(element, QStringLiteral("system")) && Bool(element, QStringLiteral("system")));
    // Everything but "percent", including a missing type element, is read as a fixed value.
    gutschein.SetType(
        Text(element, QStringLiteral("type")).compare(QStringLiteral("percent"), Qt::CaseInsensitive) == 0
            ? TGutscheinTyp::Percent
            : TGutscheinTyp::Value);
    gutschein.SetUsed(Has(element, QStringLiteral("used")) && Bool(element, QStringLiteral("used")));
    if (Has(element, QStringLiteral("artikelnr")))
        gutschein.SetArtikelNr(Text(element, QStringLiteral("artikelnr")));
    if (Has(element, QStringLiteral("artikelgruppe")))
        gutschein.SetArtikelGruppe(Text(element, QStringLiteral("artikelgruppe")));
}

// Appends one position per child element, in document order. A position joins the order only after
// all its fields were read, so an exception drops the current one but leaves the earlier ones in
// the order.
void TAuftragXmlReader::ReadPositionen(const QDomElement& root, TAuftrag& auftrag)
{
    const QDomElement positionen = root.firstChildElement(QStringLiteral("positionen"));
    for (QDomElement element = positionen.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        // Without the attribute the element is taken as a plain article position.
        const bool istBild =
            TFixedFormat::TextToBool(element.attribute(QStringLiteral("bild"), QStringLiteral("False")));
        std::unique_ptr<TAuftragPosition> position;
        // A second view of the object that position owns, used for the image fields. It stays
        // valid after the move, which passes on ownership but does not relocate the object.
        TAuftragPositionBild* bild = nullptr;
        if (istBild) {
            auto neu = std::make_unique<TAuftragPositionBild>();
            bild = neu.get();
            position = std::move(neu);
        } else {
            position = std::make_unique<TAuftragPosition>();
        }
        position->SetArtikelNr(Text(element, QStringLiteral("artikelnr")));
        position->SetBezeichnung(Text(element, QStringLiteral("bezeichnung")));
        position->SetPreis(Float(element, QStringLiteral("preis")));
        position->SetAnzahl(Int(element, QStringLiteral("anzahl")));
        if (Has(element, QStringLiteral("text")))
            position->SetText(Text(element, QStringLiteral("text")));
        if (Has(element, QStringLiteral("dsc")))
            position->SetDsc(Text(element, QStringLiteral("dsc")));
        // Falls back to the price, so SetPreis has to run first: with a preis of 4.99 and no
        // preisbasis, the base price becomes 4.99 too.
        position->SetPreisBasis(Has(element, QStringLiteral("preisbasis"))
                                    ? Float(element, QStringLiteral("preisbasis"))
                                    : position->Preis());
        if (bild) {
            const QString filename = Text(element, QStringLiteral("filename"));
            // An empty name is let through, while one such as sub/a.jpg is refused before it is
            // stored in the position.
            if (!filename.isEmpty() && !TSafePath::IsBareName(filename))
                throw Exception(QStringLiteral("Invalid file name '%1' in the order file").arg(filename));
            bild->SetFilename(filename);
            bild->SetFileState(TAuftragPositionFileState::fsCopied);
            bild->SetOberflaecheSupported(
                TOberflaeche::FromInteger(Int(element, QStringLiteral("oberflaechesupported"))));
            bild->SetOberflaeche(TOberflaeche::FromInteger(Int(element, QStringLiteral("oberflaeche"))));
            bild->SetBreite(Int(element, QStringLiteral("breite")));
            bild->SetHoehe(Int(element, QStringLiteral("hoehe")));
            // As with the order itself, an unknown id leaves the position's own product line in
            // place.
            if (const TProduktLinie* linie =
                    Katalog().FindProduktLinie(Text(element, QStringLiteral("produktlinie"))))
                bild->SetProduktLinie(*linie);
            if (Has(element, QStringLiteral("auspraegungCodes")))
                bild->SetAuspraegungCodes(Text(element, QStringLiteral("auspraegungCodes")));
            bild->SetChecksum(Text(element, QStringLiteral("checksum")));
            if (Has(element, QStringLiteral("artikelSeitePositionCnt")))
                bild->SetArtikelSeitePositionCnt(Int(element, QStringLiteral("artikelSeitePositionCnt")));
            if (Has(element, QStringLiteral("preisaktion")))
                bild->SetPreisAktion(Bool(element, QStringLiteral("preisaktion")));
            // Tests the text instead of the element, so an empty element keeps the default just as
            // a missing one does.
            if (!Text(element, QStringLiteral("systemposition")).isEmpty())
                bild->SetSystemPosition(Bool(element, QStringLiteral("systemposition")));
            if (Has(element, QStringLiteral("positionid")))
                bild->SetPositionId(Int(element, QStringLiteral("positionid")));
            if (Has(element, QStringLiteral("parentid")))
                bild->SetParentId(Int(element, QStringLiteral("parentid")));
            if (Has(element, QStringLiteral("filenameOriginal")))
                bild->SetFilenameOriginal(Text(element, QStringLiteral("filenameOriginal")));
        }
        auftrag.Positionen().Add(std::move(position));
    }
}

} // namespace kvr
