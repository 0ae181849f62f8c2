/*
 * Deletes temporary files in one folder, chosen by name and age. The default age limit is the
 * program start, so files modified since then stay.
 */
#include "system/saveleftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "system/logfile.h"

namespace kvr {

namespace {

// Taken when the program is loaded, before anything is saved.
const QDateTime kProgramStart = QDateTime::currentDateTime();

} // namespace

QDateTime TSaveLeftovers::ProgramStart()
{
    return kProgramStart;
}

bool TSaveLeftovers::IsLeftoverName(const QString& fileName)
{
    // Anchored at both ends: "order.xml.a1B2c3" matches, while "order.xml" and "order.xml.a1B2c3d"
    // do not.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(?:.+\.(?:zip|xml|txt)\.|\.copy-|\.kvrunzip-)[A-Za-z0-9]{6}$)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(fileName).hasMatch();
}

QStringList TSaveLeftovers::RemoveIn(const QString& folder, const QDateTime& before)
{
    QStringList removed;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // The file filter and isFile both follow links, so a link to a file must be ruled out
        // separately.
        if (entry.isSymLink() || !entry.isFile() || !IsLeftoverName(entry.fileName()) ||
            entry.lastModified() >= before)
            continue;
        // A file that cannot be removed is passed over and does not appear in the result.
        if (QFile::remove(entry.filePath())) {
            removed << entry.fileName();
            TLogFile::Instance().Log(
                QStringLiteral("Removed the leftover of an interrupted save: %1").arg(entry.filePath()),
                TLogLevel::Information);
        }
    }
    return removed;
}

} // namespace kvr
