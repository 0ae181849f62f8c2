/*
 * Builds image positions from a plugin's answer, which arrives either as XML text or as a list of
 * entries. Both ways look up the article, run the same checks on id, files and count, and only
 * then create the position through a common helper. The ids of the order are collected once at
 * construction, so a factory serves one state of the order. Finished positions gather in a local
 * vector, and an exception destroys them with it, so the caller gets the whole answer or nothing.
 */
#include "business/plugins/pluginpositionfactory.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "system/exception.h"
#include "system/fixedformat.h"
#include "system/logfile.h"
#include "system/safepath.h"
#include "system/xmltools.h"

namespace kvr {

namespace {

QString ChildText(const QDomElement& element, const QString& name)
{
    return TXmlTools::RequiredChild(element, name).text();
}

// An absent element and an empty one both give an empty text here. Where the difference matters,
// callers ask HasChild first.
QString OptionalChildText(const QDomElement& element, const QString& name)
{
    return element.firstChildElement(name).text();
}

bool HasChild(const QDomElement& element, const QString& name)
{
    return !element.firstChildElement(name).isNull();
}

// Keeps the lower half of a 64-bit value and reads it as signed: 4294967297 becomes 1 and
// 4294967295 becomes -1. Going through the unsigned types makes the masking well defined for
// negative values.
std::int32_t Low32(qint64 value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<quint64>(value) & 0xFFFFFFFFu));
}

void LogCreating(std::int32_t positionId, std::int32_t parentId)
{
    TLogFile::Instance().Log(
        QStringLiteral("Creating AuftragPos for PositionId %1, ParentId %2").arg(positionId).arg(parentId),
        TLogLevel::Debug);
}

} // namespace

// The catalogue is kept by reference and must outlive the factory. The order is read only here, so
// positions added to it later are not known to CheckPositionId.
TPluginPositionFactory::TPluginPositionFactory(const TArtikelKatalog& katalog, const TAuftrag& auftrag,
                                               QString workFolder)
    : m_katalog(katalog), m_workFolder(std::move(workFolder))
{
    for (const auto& position : auftrag.GetBildPositionen()) {
        // Zero means that a position has no id. It is left out, because several positions may
        // carry it.
        if (position->PositionId() != 0)
            m_orderIds.insert(position->PositionId());
    }
}

QString TPluginPositionFactory::OutsideWorkFolderText(const QString& fileName)
{
    return QStringLiteral("Die Datei '%1' liegt nicht im Arbeitsordner des Assistenten.").arg(fileName);
}

void TPluginPositionFactory::CheckPositionId(std::int32_t positionId) const
{
    // Ids are stored in 32 bits, so they are compared in 32 bits.
    if (positionId != 0 && m_orderIds.count(positionId) > 0)
        throw Exception(QStringLiteral("PositionId not unique"));
}

// Refuses every file when no work folder is set. A relative name is refused as well, since it
// would depend on the current directory of the process.
void TPluginPositionFactory::CheckFile(const QString& fileName) const
{
    const QFileInfo info(fileName);
    if (m_workFolder.isEmpty() || !info.isAbsolute() || !info.isFile() ||
        !TSafePath::LiesBelow(fileName, m_workFolder))
        throw Exception(OutsideWorkFolderText(fileName));
}

void TPluginPositionFactory::CheckCount(std::int32_t count) const
{
    if (count < 1)
        throw Exception(QStringLiteral("Ungültige Anzahl %1").arg(count));
}

// Fills what both answer formats have in common. Ids and texts are still missing afterwards, so
// the callers set them and then call CalcChecksum themselves.
std::unique_ptr<TAuftragPositionBild> TPluginPositionFactory::NewPosition(const TArtikel& artikel,
                                                                          const QString& fileName,
                                                                          std::int32_t count,
                                                                          double price) const
{
    auto position = std::make_unique<TAuftragPositionBild>();
    position->AssignArtikel(artikel);
    position->SetSystemPosition(true);
    const QFileInfo info(fileName);
    // "/work/a.jpg" is stored as name "a.jpg" and directory "/work", while the original file name
    // keeps the full path.
    position->SetFilename(info.fileName());
    position->SetDirectory(info.path());
    position->SetFilenameOriginal(fileName);
    position->SetAnzahl(count);
    position->SetPreis(price);
    position->SetPreisBasis(price);
    return position;
}

std::vector<TPluginPosition> TPluginPositionFactory::FromXml(const QString& xml) const
{
    const QDomDocument document =
        TXmlTools::ParseDocument(xml.toUtf8(), QStringLiteral("The position list of the plugin"));
    const QDomElement list =
        TXmlTools::RequiredChild(document.documentElement(), QStringLiteral("positionen"));
    std::vector<TPluginPosition> result;
    // The tag name of an entry is not looked at; each child element of positionen counts as one
    // position.
    for (QDomElement item = list.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
        const QString number = ChildText(item, QStringLiteral("artikelnr")).trimmed();
        const QString bezeichnung = OptionalChildText(item, QStringLiteral("bezeichnung"));
        const TArtikel* artikel = m_katalog.FindArtikel(number);
        if (artikel == nullptr)
            throw Exception(
                QStringLiteral("Artikel '%1', '%2' ist nicht vorhanden.").arg(number, bezeichnung));
        // An absent positionid or parentid leaves 0, which CheckPositionId accepts.
        std::int32_t positionId = 0;
        if (HasChild(item, QStringLiteral("positionid")))
            positionId =
                Low32(TFixedFormat::TextToInt(OptionalChildText(item, QStringLiteral("positionid"))));
        CheckPositionId(positionId);
        std::int32_t parentId = 0;
        if (HasChild(item, QStringLiteral("parentid")))
            parentId = Low32(TFixedFormat::TextToInt(OptionalChildText(item, QStringLiteral("parentid"))));

        const QString fileName = ChildText(item, QStringLiteral("filename"));
        CheckFile(fileName);
        const qint64 count = TFixedFormat::TextToInt(ChildText(item, QStringLiteral("anzahl")));
        // A count above INT32_MAX is turned into 0 so that CheckCount refuses it. A plain cast
        // would make 4294967297 pass as 1.
        CheckCount(count > INT32_MAX ? 0 : static_cast<std::int32_t>(count));
        const double price = TFixedFormat::TextToFloat(ChildText(item, QStringLiteral("preis")));
        const QString thumbnail = OptionalChildText(item, QStringLiteral("filenamethumbnail"));
        // The thumbnail is optional, but once named it must meet the same conditions as the image
        // itself.
        if (!thumbnail.isEmpty())
            CheckFile(thumbnail);

        auto position = NewPosition(*artikel, fileName, static_cast<std::int32_t>(count), price);
        position->SetAuspraegungCodes(bezeichnung);
        // The plugin's text replaces the position's text only for articles that allow it, and an
        // empty one never does.
        if (artikel->PluginTitle() && !bezeichnung.isEmpty())
            position->SetText(bezeichnung);
        if (HasChild(item, QStringLiteral("artikelSeitePositionCnt")))
            position->SetArtikelSeitePositionCnt(static_cast<std::int32_t>(
                TFixedFormat::TextToInt(OptionalChildText(item, QStringLiteral("artikelSeitePositionCnt")))));
        LogCreating(positionId, parentId);
        position->SetParentId(parentId);
        position->SetPositionId(positionId);
        // Comes last, after the ids and texts are set, so that the checksum is taken from the
        // finished position.
        position->CalcChecksum();
        result.push_back(TPluginPosition{std::move(position), thumbnail});
    }
    return result;
}

std::vector<TPluginPosition> TPluginPositionFactory::FromList(const std::vector<TListEntry>& entries) const
{
    std::vector<TPluginPosition> result;
    for (const TListEntry& entry : entries) {
        // "12  Poster" gives number "12" and title "Poster", "123 Poster" gives "123" and
        // "Poster". The character at index 3 is skipped as the separator, and a text of up to four
        // characters has an empty title.
        const QString number = entry.articleText.left(3).remove(QLatin1Char(' '));
        const QString title = entry.articleText.mid(4);
        const TArtikel* artikel = m_katalog.FindArtikel(number);
        if (artikel == nullptr)
            throw Exception(QStringLiteral("Artikel %1 ist nicht vorhanden.").arg(number));
        // The entry's ids are 32-bit already, so unlike in FromXml nothing is cut off before the
        // comparison.
        CheckPositionId(entry.positionId);
        CheckFile(entry.fileName);
        CheckCount(entry.count);
        if (!entry.thumbnailFileName.isEmpty())
            CheckFile(entry.thumbnailFileName);

        auto position = NewPosition(*artikel, entry.fileName, entry.count, entry.price);
        if (artikel->PluginTitle() && !title.isEmpty())
            position->SetText(title);
        LogCreating(entry.positionId, entry.parentId);
        position->SetParentId(entry.parentId);
        position->SetPositionId(entry.positionId);
        position->CalcChecksum();
        // The position moves into the result, which owns it from here on; the thumbnail name goes
        // along unchanged.
        result.push_back(TPluginPosition{std::move(position), entry.thumbnailFileName});
    }
    return result;
}

} // namespace kvr
