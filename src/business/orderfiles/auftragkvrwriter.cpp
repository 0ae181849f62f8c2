/*
 * Builds the order container in two stages: the order and its upload list go as XML files into the
 * application's temp folder, then a packer collects them together with the files of the thumbs
 * subfolder. The whole run sits inside Guarded. The two XML files are removed on success and on
 * error alike, while the thumbnails stay where they are.
 */
#include "business/orderfiles/auftragkvrwriter.h"

#include <QDir>
#include <QFile>

#include "business/order/auftrag.h"
#include "business/orderfiles/auftraguploadxmlwriter.h"
#include "business/orderfiles/auftragxmlwriter.h"
#include "business/zip/zippacker.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"

namespace kvr {

void TAuftragKvrWriter::Execute(const TAuftrag& auftrag, const TAuftragUploadPositionList& uploads,
                                const QString& path)
{
    Guarded(QStringLiteral("TAuftragKvrWriter.Execute"), [&] {
        const QDir temp(TApplicationSettings::Instance().GetTempDir());
        if (!QDir().mkpath(temp.path()))
            throw Exception(QStringLiteral("Directory %1 could not be created").arg(temp.path()));
        const QString xml = temp.filePath(QStringLiteral("auftrag.xml"));
        const QString filedata = temp.filePath(QStringLiteral("filedata.xml"));
        auto cleanUp = [&] {
            QFile::remove(xml);
            QFile::remove(filedata);
        };
        // Clean-up waits until Write has returned or thrown, because the packer gets only paths
        // and the files must exist for as long as it may read them.
        try {
            TAuftragXmlWriter().WriteToFile(auftrag, xml);
            TAuftragUploadXmlWriter().Execute(uploads, filedata);
            TZipPacker packer(path, TApplicationSettings::GetAuftragZipPassword());
            packer.AddFile(QStringLiteral("auftrag.xml"), xml);
            packer.AddFile(QStringLiteral("filedata.xml"), filedata);
            const QDir thumbs(temp.filePath(QStringLiteral("thumbs")));
            // A missing thumbs folder gives an empty list, so the container then holds just the
            // XML files.
            for (const QString& name : thumbs.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
                packer.AddFile(QStringLiteral("thumbs/") + name, thumbs.filePath(name));
            packer.Write(true);
        } catch (...) {
            cleanUp();
            throw;
        }
        cleanUp();
    });
}

} // namespace kvr
