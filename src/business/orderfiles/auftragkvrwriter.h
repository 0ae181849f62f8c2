#pragma once

// Writes the order container auftrag.kvr.

#include <QString>

#include "business/order/auftraguploadpositionlist.h"

namespace kvr {

class TAuftrag;

/// Writes the order container that lies beside an exported or burnt order: auftrag.xml, the file list
/// filedata.xml and every thumbnail of the temp folder (as "thumbs/<name>"), encrypted with the
/// order-archive password. The two order files are made in the temp folder for it and removed again.
class TAuftragKvrWriter
{
public:
    /// The container's file name.
    static QString FileName() { return QStringLiteral("auftrag.kvr"); }

    /// Replaces `path` with the container of `auftrag` and its transferred files `uploads`; errors
    /// reach the caller with the context "TAuftragKvrWriter.Execute".
    void Execute(const TAuftrag& auftrag, const TAuftragUploadPositionList& uploads, const QString& path);
};

} // namespace kvr
