#pragma once

// The entries of the order history and what the history window asks about them.

#include <QString>
#include <QStringList>

#include "business/export/auftragstatusquery.h"

namespace kvr {

/// The entries of history.txt, newest first as the file keeps them, and the rules for asking the lab
/// about one of them.
class TAuftragHistory
{
public:
    /// Reads `path` (Windows-1252); a missing file gives no entries.
    void Load(const QString& path);
    /// Splits `lines` into entries at each empty line, "---", empty line; text after the last separator is
    /// no entry, and an empty one is left out.
    void SetLines(const QStringList& lines);
    /// Each entry's lines joined by line breaks.
    const QStringList& Entries() const { return m_entries; }

    /// The order number of an entry: on its second line, columns 66 to 80 when columns 51 to 64 read
    /// "Auftragsnummer"; empty otherwise.
    static QString ExtractAuftragNr(const QString& entry);
    /// Why the lab cannot be asked about `auftragNr`, or empty when it can: no number, not a 64-bit
    /// integer, or a time stamp of an order kept on a disc or in a folder.
    static QString CheckAuftragNr(const QString& auftragNr);
    /// The message for a status the lab gave for `auftragNr`.
    static QString StatusText(TAuftragServerStatus status, const QString& auftragNr);

private:
    QStringList m_entries;
};

} // namespace kvr
