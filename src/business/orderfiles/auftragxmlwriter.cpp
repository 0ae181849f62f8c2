/*
 * Builds the order document as a DOM tree and saves it in one go. WriteToFile gets the finished
 * bytes from Build, which creates the root and lets the section methods append their elements to
 * it. Element names, attribute names and the texts for payment and voucher types are the contract
 * with TAuftragXmlReader: a change on one side needs the same change on the other.
 */
#include "business/orderfiles/auftragxmlwriter.h"

#include <QSaveFile>

#include "business/order/auftrag.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/fixedformat.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

// Holds the fields that customer and delivery address share; the e-mail address is added by
// WriteKunde for the customer alone.
void AddAdresse(QDomElement& parent, const TKunde& kunde)
{
    TXmlTools::AppendTextChild(parent, QStringLiteral("name"), kunde.Name());
    TXmlTools::AppendTextChild(parent, QStringLiteral("strasse"), kunde.Strasse());
    TXmlTools::AppendTextChild(parent, QStringLiteral("land"), kunde.Land());
    TXmlTools::AppendTextChild(parent, QStringLiteral("plz"), kunde.Plz());
    TXmlTools::AppendTextChild(parent, QStringLiteral("ort"), kunde.Ort());
}

} // namespace

void TAuftragXmlWriter::WriteToFile(const TAuftrag& auftrag, const QString& path)
{
    // The document is built before the file is opened, so an error in Build never touches the
    // disk.
    const QByteArray bytes = Build(auftrag);
    // QSaveFile writes to a temporary file and puts it in the place of the target only in commit;
    // leaving the method without commit discards the new data.
    QSaveFile file(path);
    // Unbuffered sends the data past Qt's own write buffer, so a failing write shows up in
    // WriteAll and not in a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
    if (!TFileTools::WriteAll(file, bytes)) {
        // The text is taken before cancelWriting, which sets an error of its own and would hide
        // the real cause.
        const QString message = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, message));
    }
    // Commit can still fail after all bytes were written, for example when the target cannot be
    // replaced, so its result must be checked as well.
    if (!file.commit())
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
}

QByteArray TAuftragXmlWriter::Build(const TAuftrag& auftrag)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("auftrag"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1"));
    root.setAttribute(QStringLiteral("id"), auftrag.Id());
    // QDom elements are handles to shared nodes, so children added to root after this line still
    // end up in the document.
    doc.appendChild(root);

    TXmlTools::AppendTextChild(root, QStringLiteral("archivid"), auftrag.ArchivId());
    // Written even when empty. The reader then finds the element and sets the empty text, where a
    // missing element would leave its default.
    TXmlTools::AppendTextChild(root, QStringLiteral("exportmediumdir"), auftrag.ExportMediumDir());
    WriteKunde(doc, root, auftrag);
    TXmlTools::AppendTextChild(root, QStringLiteral("cdonly"), TFixedFormat::BoolToText(auftrag.CdOnly()));
    // Only the id is stored; the reader looks the product line up in its catalogue again.
    TXmlTools::AppendTextChild(root, QStringLiteral("produktlinie"), auftrag.ProduktLinie().Id());
    WriteZahlungsArt(doc, root, auftrag);
    WriteGutschein(doc, root, auftrag);
    WritePositionen(doc, root, auftrag);
    return doc.toByteArray(2);
}

void TAuftragXmlWriter::WriteKunde(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    QDomElement kunde = doc.createElement(QStringLiteral("kunde"));
    AddAdresse(kunde, auftrag.Kunde());
    TXmlTools::AppendTextChild(kunde, QStringLiteral("email"), auftrag.Kunde().Email());
    root.appendChild(kunde);

    // The delivery address is written whether or not it is in use, with the active attribute
    // carrying the state, so an address that is switched off survives saving and reading.
    QDomElement liefer = doc.createElement(QStringLiteral("lieferkunde"));
    liefer.setAttribute(QStringLiteral("active"), TFixedFormat::BoolToText(auftrag.LieferKundeActive()));
    AddAdresse(liefer, auftrag.LieferKunde());
    root.appendChild(liefer);
}

// Writes the type text of the payment object and the data of the two classes that have some. The
// reader accepts only "none", "creditcard", "bankcollection" and "invoice", so the XmlType of a
// new payment class must be added there, or the order cannot be read back.
void TAuftragXmlWriter::WriteZahlungsArt(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    const TZahlungsArtInformation& zahlungsart = auftrag.ZahlungsArt();
    QDomElement element = doc.createElement(QStringLiteral("zahlungsart"));
    element.setAttribute(QStringLiteral("typ"), zahlungsart.XmlType());
    // Payment types matching neither cast are described by their typ attribute alone.
    if (const auto* karte = dynamic_cast<const TZahlungsArtKreditKarte*>(&zahlungsart)) {
        TXmlTools::AppendTextChild(element, QStringLiteral("id"), karte->Id());
    } else if (const auto* bank = dynamic_cast<const TZahlungsArtBankeinzug*>(&zahlungsart)) {
        TXmlTools::AppendTextChild(element, QStringLiteral("blz"), bank->Blz());
        TXmlTools::AppendTextChild(element, QStringLiteral("kontonr"), bank->KontoNr());
    }
    root.appendChild(element);
}

void TAuftragXmlWriter::WriteGutschein(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    // No element at all stands for no voucher; the reader relies on this and then leaves the
    // order's voucher alone.
    if (!auftrag.HasGutschein())
        return;
    const TGutschein& gutschein = auftrag.Gutschein();
    QDomElement element = doc.createElement(QStringLiteral("gutschein"));
    TXmlTools::AppendTextChild(element, QStringLiteral("nr"), gutschein.Nr());
    TXmlTools::AppendTextChild(element, QStringLiteral("wert"), TFixedFormat::FloatToText(gutschein.Wert()));
    TXmlTools::AppendTextChild(element, QStringLiteral("betragmin"),
                               TFixedFormat::FloatToText(gutschein.BetragMin()));
    TXmlTools::AppendTextChild(element, QStringLiteral("system"),
                               TFixedFormat::BoolToText(gutschein.System()));
    // The reader compares with "percent" only and takes other texts as a fixed value.
    TXmlTools::AppendTextChild(element, QStringLiteral("type"),
                               gutschein.Type() == TGutscheinTyp::Percent ? QStringLiteral("percent")
                                                                          : QStringLiteral("value"));
    TXmlTools::AppendTextChild(element, QStringLiteral("artikelnr"), gutschein.ArtikelNr());
    TXmlTools::AppendTextChild(element, QStringLiteral("artikelgruppe"), gutschein.ArtikelGruppe());
    TXmlTools::AppendTextChild(element, QStringLiteral("used"), TFixedFormat::BoolToText(gutschein.Used()));
    root.appendChild(element);
}

// Writes the positions in list order, which the reader keeps when it appends them. An order
// without positions still gets an empty positionen element.
void TAuftragXmlWriter::WritePositionen(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    QDomElement positionen = doc.createElement(QStringLiteral("positionen"));
    for (const auto& item : auftrag.Positionen()) {
        // The list can hold entries of other classes; those fail the cast and are skipped.
        const auto* position = dynamic_cast<const TAuftragPosition*>(item.get());
        if (!position)
            continue;
        // The outcome of this cast drives both the bild attribute and the image block below. They
        // must agree, because the reader creates an image position and reads its fields only when
        // the attribute is true.
        const auto* bild = dynamic_cast<const TAuftragPositionBild*>(position);
        QDomElement element = doc.createElement(QStringLiteral("position"));
        element.setAttribute(QStringLiteral("bild"), TFixedFormat::BoolToText(bild != nullptr));
        TXmlTools::AppendTextChild(element, QStringLiteral("artikelnr"), position->ArtikelNr());
        TXmlTools::AppendTextChild(element, QStringLiteral("bezeichnung"), position->Bezeichnung());
        TXmlTools::AppendTextChild(element, QStringLiteral("text"), position->Text());
        TXmlTools::AppendTextChild(element, QStringLiteral("dsc"), position->Dsc());
        TXmlTools::AppendTextChild(element, QStringLiteral("preis"),
                                   TFixedFormat::FloatToText(position->Preis()));
        // Always written, so the reader's fallback to preis applies only to documents without this
        // element.
        TXmlTools::AppendTextChild(element, QStringLiteral("preisbasis"),
                                   TFixedFormat::FloatToText(position->PreisBasis()));
        TXmlTools::AppendTextChild(element, QStringLiteral("anzahl"),
                                   TFixedFormat::IntToText(position->Anzahl()));
        if (bild) {
            TXmlTools::AppendTextChild(element, QStringLiteral("filename"), bild->Filename());
            TXmlTools::AppendTextChild(element, QStringLiteral("filenameOriginal"), bild->FilenameOriginal());
            TXmlTools::AppendTextChild(element, QStringLiteral("oberflaechesupported"),
                                       TFixedFormat::IntToText(bild->OberflaecheSupported().GetValue()));
            TXmlTools::AppendTextChild(element, QStringLiteral("oberflaeche"),
                                       TFixedFormat::IntToText(bild->Oberflaeche().GetValue()));
            TXmlTools::AppendTextChild(element, QStringLiteral("breite"),
                                       TFixedFormat::IntToText(bild->Breite()));
            TXmlTools::AppendTextChild(element, QStringLiteral("hoehe"),
                                       TFixedFormat::IntToText(bild->Hoehe()));
            TXmlTools::AppendTextChild(element, QStringLiteral("produktlinie"), bild->ProduktLinie().Id());
            TXmlTools::AppendTextChild(element, QStringLiteral("checksum"), bild->Checksum());
            TXmlTools::AppendTextChild(element, QStringLiteral("auspraegungCodes"), bild->AuspraegungCodes());
            // A count of 0 is left out, and the reader then keeps the value a new image position
            // starts with; a count of 3 is written and set again on reading.
            if (bild->ArtikelSeitePositionCnt() != 0)
                TXmlTools::AppendTextChild(element, QStringLiteral("artikelSeitePositionCnt"),
                                           TFixedFormat::IntToText(bild->ArtikelSeitePositionCnt()));
            TXmlTools::AppendTextChild(element, QStringLiteral("preisaktion"),
                                       TFixedFormat::BoolToText(bild->PreisAktion()));
            TXmlTools::AppendTextChild(element, QStringLiteral("systemposition"),
                                       TFixedFormat::BoolToText(bild->SystemPosition()));
            TXmlTools::AppendTextChild(element, QStringLiteral("positionid"),
                                       TFixedFormat::IntToText(bild->PositionId()));
            TXmlTools::AppendTextChild(element, QStringLiteral("parentid"),
                                       TFixedFormat::IntToText(bild->ParentId()));
        }
        positionen.appendChild(element);
    }
    root.appendChild(positionen);
}

} // namespace kvr
