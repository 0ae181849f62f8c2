#pragma once

// Reading the detailed folder listing of an FTP server.

#include <QList>
#include <QString>

namespace kvr {

/// One file or folder of a listing.
struct TFtpEntry
{
    QString name;
    qint64 size = -1; ///< -1 when the line gives none (folders of some servers)
    bool isDir = false;
};

/// Turns the lines of a LIST answer into entries. Understands the Unix "ls -l" form and the MS-DOS
/// form that Windows servers send; lines of neither form (totals, notes) are skipped.
class TFtpListing
{
public:
    static QList<TFtpEntry> Parse(const QString& text);
    /// One line; false when it is no entry.
    static bool ParseLine(const QString& line, TFtpEntry& entry);
};

} // namespace kvr
