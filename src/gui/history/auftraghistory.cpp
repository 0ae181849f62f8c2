/*
 * Cuts the lines of a history file into entries and turns order numbers and server states into
 * messages for the user. Load hands the decoded lines to SetLines, which rebuilds the entry list
 * from scratch. The static helpers keep no state: the result of ExtractAuftragNr can go straight
 * into CheckAuftragNr, which has its own message for an empty number.
 */
#include "gui/history/auftraghistory.h"

#include <QFile>
#include <QFileInfo>

#include "business/orderfiles/cp1252textfile.h"

namespace kvr {

void TAuftragHistory::Load(const QString& path)
{
    SetLines(QFileInfo(path).isFile() ? TCp1252TextFile::Read(path) : QStringList());
}

void TAuftragHistory::SetLines(const QStringList& lines)
{
    m_entries.clear();
    QString text;
    for (qsizetype i = 0; i < lines.size();) {
        // The bound keeps the look-ahead inside the list. For "A", "B", "", "---", "" the match at
        // index 2 stores "A\nB" and moves on to index 5.
        if (i + 2 < lines.size() && lines[i].isEmpty() && lines[i + 1] == QLatin1String("---") &&
            lines[i + 2].isEmpty()) {
            if (!text.trimmed().isEmpty())
                m_entries << text;
            text.clear();
            i += 3;
            continue;
        }
        // Empty lines at the start of an entry leave no trace, as the text is still empty then;
        // those further down are kept.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += lines[i];
        ++i;
    }
}

QString TAuftragHistory::ExtractAuftragNr(const QString& entry)
{
    // section and mid count from zero: field 1 is the second line and offset 50 is column 51. The
    // label ends at offset 63, offset 64 is skipped, and the number follows from 65.
    const QString line = entry.section(QLatin1Char('\n'), 1, 1);
    if (line.mid(50, 14) != QLatin1String("Auftragsnummer"))
        return {};
    return line.mid(65, 15).trimmed();
}

QString TAuftragHistory::CheckAuftragNr(const QString& auftragNr)
{
    if (auftragNr.isEmpty())
        return QStringLiteral("Die AuftragNr konnte nicht ermittelt werden.");
    bool ok = false;
    const qlonglong number = auftragNr.toLongLong(&ok);
    if (!ok)
        return QStringLiteral("Die AuftragNr %1 ist nicht gültig").arg(auftragNr);
    // Time stamps are read as one number, year first: 20240315101500 is refused here, while a
    // shorter number such as 1234567 passes.
    if (number >= 20060101000000LL)
        return QStringLiteral(
            "Dieser Auftrag wurde lediglich auf einen Datenträger gespeichert und muss erst "
            "beim gewünschten Händler abgegeben werden. Eine Statusabfrage ist nicht möglich.");
    return {};
}

QString TAuftragHistory::StatusText(TAuftragServerStatus status, const QString& auftragNr)
{
    using S = TAuftragServerStatus;
    switch (status) {
    case S::Upload:
    case S::UploadLaeuft:
        return QStringLiteral("Der Auftrag %1 befindet sich im Upload.").arg(auftragNr);
    case S::AmServer:
        return QStringLiteral("Der Auftrag %1 ist auf dem Server eingelangt.").arg(auftragNr);
    case S::ImLabor:
        return QStringLiteral("Der Auftrag %1 befindet sich im Labor.").arg(auftragNr);
    case S::Ausgeliefert:
        return QStringLiteral("Der Auftrag %1 wurde bereits ausgeliefert.").arg(auftragNr);
    case S::Storniert:
        return QStringLiteral("Der Auftrag %1 wurde abgebrochen.").arg(auftragNr);
    case S::NichtGefunden:
        return QStringLiteral("Der Auftrag %1 wurde nicht gefunden.").arg(auftragNr);
    case S::Unbekannt:
        break;
    }
    return QStringLiteral("Der Status des Auftrags ist nicht bekannt.");
}

} // namespace kvr
