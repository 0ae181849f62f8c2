/*
 * Archives an order by writing it to a temporary XML file and packing that, with the images if
 * wanted, into an encrypted ZIP in a folder of its own. A time stamp taken at the start serves as
 * the order's archive id, as folder name and as archive name. It is set on the order before the
 * XML is written and taken back if a later step fails.
 */
#include "business/orderfiles/auftragexporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "business/order/auftrag.h"
#include "business/orderfiles/auftragxmlwriter.h"
#include "business/zip/zippacker.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"

namespace kvr {

TAuftragExporter::TAuftragExporter() : m_clock([] { return QDateTime::currentDateTime(); }) {}

QString TAuftragExporter::NewArchivId() const
{
    // The id resolves to seconds. Two exports into one target folder within the same second get
    // the same archive path, and ZipAuftrag refuses the second.
    return m_clock().toString(QStringLiteral("yyyyMMddHHmmss"));
}

void TAuftragExporter::Execute(TAuftrag& auftrag, const QString& targetFolder, bool withImages,
                               ProgressEvent progress)
{
    Guarded(QStringLiteral("TAuftragExporter.Execute"), [&] {
        // Checked before the inner try block, whose handler clears the id; an order that is
        // already archived keeps the one it has.
        if (!auftrag.ArchivId().isEmpty())
            throw Exception(QStringLiteral("Auftrag already has ArchivId ") + auftrag.ArchivId());
        m_targetFolder = targetFolder;
        m_progress = std::move(progress);
        m_archivePath.clear();
        const QString archivId = NewArchivId();
        auftrag.SetArchivId(archivId);
        try {
            const QString folder = QDir(targetFolder).filePath(archivId);
            if (!QDir().mkpath(folder))
                throw Exception(QStringLiteral("Directory %1 konnte nicht angelegt werden.").arg(folder));
            const QString tempDir = TApplicationSettings::Instance().GetTempDir();
            QDir().mkpath(tempDir);
            m_tempXml = TempXml();
            try {
                TAuftragXmlWriter().WriteToFile(auftrag, m_tempXml);
                ZipAuftrag(auftrag, folder, withImages);
            } catch (...) {
                // The temporary XML holds the order unencrypted, so it is removed on failure as
                // well as on success.
                QFile::remove(m_tempXml);
                throw;
            }
            QFile::remove(m_tempXml);
        } catch (...) {
            // An order that was not archived must still count as unsaved.
            auftrag.SetArchivId(QString());
            throw;
        }
    });
}

QString TAuftragExporter::TempXml()
{
    return QDir(TApplicationSettings::Instance().GetTempDir()).filePath(QStringLiteral("auftrag.xml"));
}

// Needs the order's archive id, which names the ZIP, and the XML already present at TempXml().
void TAuftragExporter::ZipAuftrag(const TAuftrag& auftrag, const QString& folder, bool withImages)
{
    const QString archivePath = QDir(folder).filePath(auftrag.ArchivId() + QStringLiteral(".zip"));
    if (QFileInfo::exists(archivePath))
        throw Exception(QStringLiteral("Datei %1 existiert bereits.").arg(archivePath));
    TZipPacker packer(archivePath, TApplicationSettings::GetAuftragZipPassword());
    if (withImages)
        for (const auto& bild : auftrag.GetBildPositionen())
            packer.AddFile(bild->Filename(), bild->GetFullFileName());
    packer.AddFile(QStringLiteral("auftrag.xml"), TempXml());
    packer.Write(false, [this](int index) {
        // The index counts from 0. The number is stored before the handler runs, since the handler
        // reads it from the sender.
        m_fileNumber = index + 1;
        if (m_progress)
            m_progress(*this);
    });
    // Set after the write has succeeded; Execute cleared it, so it stays empty after a failed
    // export.
    m_archivePath = archivePath;
}

} // namespace kvr
