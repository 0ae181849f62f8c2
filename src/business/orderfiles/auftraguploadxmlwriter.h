#pragma once

// Writes the file list filedata.xml.

#include <QByteArray>
#include <QString>

#include "business/order/auftraguploadpositionlist.h"

namespace kvr {

/// Writes the file list of a finished order: for each transferred file its upload name and the
/// working file names of the image positions it carries. Characters beyond ASCII are written as
/// character references, so the file is plain ASCII and reads the same in every 8-bit code.
class TAuftragUploadXmlWriter
{
public:
    /// Replaces `path` with the file list of `uploads`; errors are raised with the context
    /// "TAuftragUploadXmlWriter.Execute".
    void Execute(const TAuftragUploadPositionList& uploads, const QString& path);
    /// The document Execute writes.
    static QByteArray Build(const TAuftragUploadPositionList& uploads);
};

} // namespace kvr
