/*
 * Restores an order from its encrypted archive: the ZIP is unpacked into the temp folder, the XML
 * is read into the caller's order and the image positions are pointed at that folder. The XML is
 * deleted afterwards, while unpacked images stay, because the order now refers to them.
 */
#include "business/orderfiles/auftragimporter.h"

#include <cmath>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/orderfiles/auftragxmlreader.h"
#include "business/zip/zipunpacker.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"

namespace kvr {

TAuftragImporter::TAuftragImporter() = default;

// The catalogue is shared with the caller and passed on to the XML reader; the default constructor
// leaves it null.
TAuftragImporter::TAuftragImporter(std::shared_ptr<const TArtikelKatalog> katalog)
    : m_katalog(std::move(katalog))
{
}

TAuftragImporter::~TAuftragImporter() = default;

void TAuftragImporter::Execute(const QString& archivePath, TAuftrag& auftrag, ProgressEvent progress,
                               bool withImages)
{
    if (!QFileInfo(archivePath).isFile())
        throw Exception(QStringLiteral("File %1 does not exist").arg(archivePath));
    m_progress = std::move(progress);
    const QString tempDir = TApplicationSettings::Instance().GetTempDir();
    if (!QDir().mkpath(tempDir))
        throw Exception(QStringLiteral("Directory %1 could not be created").arg(tempDir));
    const QString xml = QDir(tempDir).filePath(QStringLiteral("auftrag.xml"));
    // A file left over from an earlier run must not pass for this archive's order.
    QFile::remove(xml);

    Unzip(archivePath, tempDir, !withImages);
    if (!QFileInfo(xml).isFile())
        throw Exception(QStringLiteral("Auftrag.xml is missing"));
    try {
        TAuftragXmlReader reader(m_katalog);
        reader.ReadFromFile(auftrag, xml);
    } catch (...) {
        // The unpacked XML is removed on this path too, so a failed read leaves no order data in
        // plain text.
        QFile::remove(xml);
        throw;
    }
    QFile::remove(xml);
    // Done even when the images were not unpacked; the positions then name files this call did not
    // create.
    for (const auto& bild : auftrag.GetBildPositionen())
        bild->SetDirectory(tempDir);
}

void TAuftragImporter::Unzip(const QString& archivePath, const QString& folder, bool onlyXml)
{
    TZipUnpacker unpacker(archivePath, TApplicationSettings::GetAuftragZipPassword());
    // Stays empty when everything is to be unpacked.
    TZipUnpacker::Filter filter;
    if (onlyXml)
        filter = [](const TZipUnpacker::Entry& entry) { return entry.name == QStringLiteral("auftrag.xml"); };
    unpacker.Extract(folder, filter, [this](int index, int count) {
        // The division is done in double, as integers would give 0 until the last file. The first
        // of 3 files gives 33, the second 67, the last 100.
        m_percent = int(std::nearbyint(double(index + 1) / count * 100.0));
        if (m_progress)
            m_progress(*this);
    });
}

} // namespace kvr
