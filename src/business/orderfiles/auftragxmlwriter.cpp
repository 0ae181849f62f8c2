#include "business/orderfiles/auftragxmlwriter.h"

#include <QSaveFile>

#include "business/order/auftrag.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

QDomElement AddText(QDomDocument& doc, QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement element = doc.createElement(name);
    element.appendChild(doc.createTextNode(text));
    parent.appendChild(element);
    return element;
}

void AddAdresse(QDomDocument& doc, QDomElement& parent, const TKunde& kunde)
{
    AddText(doc, parent, QStringLiteral("name"), kunde.Name());
    AddText(doc, parent, QStringLiteral("strasse"), kunde.Strasse());
    AddText(doc, parent, QStringLiteral("land"), kunde.Land());
    AddText(doc, parent, QStringLiteral("plz"), kunde.Plz());
    AddText(doc, parent, QStringLiteral("ort"), kunde.Ort());
}

} // namespace

void TAuftragXmlWriter::WriteToFile(const TAuftrag& auftrag, const QString& path)
{
    const QByteArray bytes = Build(auftrag);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString message = file.errorString();
        file.cancelWriting();
        throw Exception(QStringLiteral("Error writing file %1: %2").arg(path, message));
    }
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
    doc.appendChild(root);

    AddText(doc, root, QStringLiteral("archivid"), auftrag.ArchivId());
    AddText(doc, root, QStringLiteral("exportmediumdir"), auftrag.ExportMediumDir());
    WriteKunde(doc, root, auftrag);
    AddText(doc, root, QStringLiteral("cdonly"), TFixedFormat::BoolToText(auftrag.CdOnly()));
    AddText(doc, root, QStringLiteral("produktlinie"), auftrag.ProduktLinie().Id());
    WriteZahlungsArt(doc, root, auftrag);
    WriteGutschein(doc, root, auftrag);
    WritePositionen(doc, root, auftrag);
    return doc.toByteArray(2);
}

void TAuftragXmlWriter::WriteKunde(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    QDomElement kunde = doc.createElement(QStringLiteral("kunde"));
    AddAdresse(doc, kunde, auftrag.Kunde());
    AddText(doc, kunde, QStringLiteral("email"), auftrag.Kunde().Email());
    root.appendChild(kunde);

    QDomElement liefer = doc.createElement(QStringLiteral("lieferkunde"));
    liefer.setAttribute(QStringLiteral("active"), TFixedFormat::BoolToText(auftrag.LieferKundeActive()));
    AddAdresse(doc, liefer, auftrag.LieferKunde());
    root.appendChild(liefer);
}

void TAuftragXmlWriter::WriteZahlungsArt(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    const TZahlungsArtInformation& zahlungsart = auftrag.ZahlungsArt();
    QDomElement element = doc.createElement(QStringLiteral("zahlungsart"));
    element.setAttribute(QStringLiteral("typ"), zahlungsart.XmlType());
    if (const auto* karte = dynamic_cast<const TZahlungsArtKreditKarte*>(&zahlungsart)) {
        AddText(doc, element, QStringLiteral("id"), karte->Id());
    } else if (const auto* bank = dynamic_cast<const TZahlungsArtBankeinzug*>(&zahlungsart)) {
        AddText(doc, element, QStringLiteral("blz"), bank->Blz());
        AddText(doc, element, QStringLiteral("kontonr"), bank->KontoNr());
    }
    root.appendChild(element);
}

void TAuftragXmlWriter::WriteGutschein(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    if (!auftrag.HasGutschein())
        return;
    const TGutschein& gutschein = auftrag.Gutschein();
    QDomElement element = doc.createElement(QStringLiteral("gutschein"));
    AddText(doc, element, QStringLiteral("nr"), gutschein.Nr());
    AddText(doc, element, QStringLiteral("wert"), TFixedFormat::FloatToText(gutschein.Wert()));
    AddText(doc, element, QStringLiteral("betragmin"), TFixedFormat::FloatToText(gutschein.BetragMin()));
    AddText(doc, element, QStringLiteral("system"), TFixedFormat::BoolToText(gutschein.System()));
    AddText(doc, element, QStringLiteral("type"),
            gutschein.Type() == TGutscheinTyp::Percent ? QStringLiteral("percent") : QStringLiteral("value"));
    AddText(doc, element, QStringLiteral("artikelnr"), gutschein.ArtikelNr());
    AddText(doc, element, QStringLiteral("artikelgruppe"), gutschein.ArtikelGruppe());
    AddText(doc, element, QStringLiteral("used"), TFixedFormat::BoolToText(gutschein.Used()));
    root.appendChild(element);
}

void TAuftragXmlWriter::WritePositionen(QDomDocument& doc, QDomElement& root, const TAuftrag& auftrag)
{
    QDomElement positionen = doc.createElement(QStringLiteral("positionen"));
    for (const auto& item : auftrag.Positionen()) {
        const auto* position = dynamic_cast<const TAuftragPosition*>(item.get());
        if (!position)
            continue;
        const auto* bild = dynamic_cast<const TAuftragPositionBild*>(position);
        QDomElement element = doc.createElement(QStringLiteral("position"));
        element.setAttribute(QStringLiteral("bild"), TFixedFormat::BoolToText(bild != nullptr));
        AddText(doc, element, QStringLiteral("artikelnr"), position->ArtikelNr());
        AddText(doc, element, QStringLiteral("bezeichnung"), position->Bezeichnung());
        AddText(doc, element, QStringLiteral("text"), position->Text());
        AddText(doc, element, QStringLiteral("dsc"), position->Dsc());
        AddText(doc, element, QStringLiteral("preis"), TFixedFormat::FloatToText(position->Preis()));
        AddText(doc, element, QStringLiteral("preisbasis"), TFixedFormat::FloatToText(position->PreisBasis()));
        AddText(doc, element, QStringLiteral("anzahl"), TFixedFormat::IntToText(position->Anzahl()));
        if (bild) {
            AddText(doc, element, QStringLiteral("filename"), bild->Filename());
            AddText(doc, element, QStringLiteral("filenameOriginal"), bild->FilenameOriginal());
            AddText(doc, element, QStringLiteral("oberflaechesupported"),
                    TFixedFormat::IntToText(bild->OberflaecheSupported().GetValue()));
            AddText(doc, element, QStringLiteral("oberflaeche"), TFixedFormat::IntToText(bild->Oberflaeche().GetValue()));
            AddText(doc, element, QStringLiteral("breite"), TFixedFormat::IntToText(bild->Breite()));
            AddText(doc, element, QStringLiteral("hoehe"), TFixedFormat::IntToText(bild->Hoehe()));
            AddText(doc, element, QStringLiteral("produktlinie"), bild->ProduktLinie().Id());
            AddText(doc, element, QStringLiteral("checksum"), bild->Checksum());
            AddText(doc, element, QStringLiteral("auspraegungCodes"), bild->AuspraegungCodes());
            if (bild->ArtikelSeitePositionCnt() != 0)
                AddText(doc, element, QStringLiteral("artikelSeitePositionCnt"),
                        TFixedFormat::IntToText(bild->ArtikelSeitePositionCnt()));
            AddText(doc, element, QStringLiteral("preisaktion"), TFixedFormat::BoolToText(bild->PreisAktion()));
            AddText(doc, element, QStringLiteral("systemposition"), TFixedFormat::BoolToText(bild->SystemPosition()));
            AddText(doc, element, QStringLiteral("positionid"), TFixedFormat::IntToText(bild->PositionId()));
            AddText(doc, element, QStringLiteral("parentid"), TFixedFormat::IntToText(bild->ParentId()));
        }
        positionen.appendChild(element);
    }
    root.appendChild(positionen);
}

} // namespace kvr
