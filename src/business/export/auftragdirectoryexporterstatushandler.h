#pragma once

// The German lines of a directory export's status.

#include "business/export/auftragdirectoryexporter.h"
#include "business/transfer/auftragfinishstatushandler.h"

namespace kvr {

/// Turns the status code and text of a directory export into the line of the export page.
class TAuftragDirectoryExporterStatusHandler : public TAuftragFinishStatusHandler
{
public:
    /// Sets text and kind from the exporter's status; shows the picture of the file being copied and
    /// clears it when the export has ended.
    void HandleStatus(const TAuftragDirectoryExporter& exporter, IStatusPicture* picture);
    /// The same from a status code and its text.
    void HandleStatus(TAuftragDirectoryExporterStatus status, const QString& text, IStatusPicture* picture);
    QString ClassName() const override { return QStringLiteral("TAuftragDirectoryExporterStatusHandler"); }
};

} // namespace kvr
