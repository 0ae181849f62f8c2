/*
 * Lists a folder tree as text in the manner of a directory command and saves the listing as a new
 * file in the temp folder. Execute checks both folders, finds an unused file name, lets ListFolder
 * walk the tree and publishes lines and file name only once the file is written.
 */
#include "business/support/directorydumper.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTime>

#include "system/exception.h"

namespace kvr {

namespace {

QString EntryLine(const QFileInfo& info)
{
    const QString when = info.lastModified().toString(QStringLiteral("dd.MM.yyyy  hh:mm"));
    QString size;
    // Links are tested first, because isDir follows a link and would report its target.
    if (info.isSymLink())
        size = QStringLiteral("<SYMLINK>");
    else if (info.isDir())
        size = QStringLiteral("<DIR>");
    else
        size = QLocale(QLocale::German).toString(info.size());
    return QStringLiteral("%1 %2 %3").arg(when, size.rightJustified(17), info.fileName());
}

void ListOne(const QString& folder, QStringList& lines, qint64& files, qint64& bytes, QStringList& subFolders)
{
    lines << QString() << QStringLiteral(" Verzeichnis von ") + QDir::toNativeSeparators(folder) << QString();
    QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    qint64 folderFiles = 0;
    qint64 folderBytes = 0;
    for (const QFileInfo& info : entries) {
        lines << EntryLine(info);
        // Links to folders are listed but neither entered nor counted, which keeps a link cycle
        // from running forever. Other links count as a file of 0 bytes.
        if (info.isDir() && !info.isSymLink()) {
            subFolders << info.absoluteFilePath();
        } else if (!info.isDir()) {
            ++folderFiles;
            folderBytes += info.isSymLink() ? 0 : info.size();
        }
    }
    lines << QStringLiteral("%1 Datei(en) %2 Bytes")
                 .arg(folderFiles, 16)
                 .arg(QLocale(QLocale::German).toString(folderBytes), 14);
    files += folderFiles;
    bytes += folderBytes;
}

} // namespace

QStringList TDirectoryDumper::ListFolder(const QString& folder)
{
    QStringList lines;
    qint64 files = 0;
    qint64 bytes = 0;
    QStringList pending{QFileInfo(folder).absoluteFilePath()};
    while (!pending.isEmpty()) {
        QStringList subFolders;
        ListOne(pending.takeFirst(), lines, files, bytes, subFolders);
        // Putting subfolders in front gives a depth-first walk: with folders a and b, and a1
        // inside a, the order is a, a1, b.
        pending = subFolders + pending;
    }
    lines << QString() << QStringLiteral("     Anzahl der angezeigten Dateien:")
          << QStringLiteral("%1 Datei(en) %2 Bytes")
                 .arg(files, 16)
                 .arg(QLocale(QLocale::German).toString(bytes), 14);
    return lines;
}

void TDirectoryDumper::Execute(const QString& folder)
{
    // Tells in the wrapped error how far the run came; 3, for example, covers both listing and
    // writing.
    int step = 0;
    try {
        // Clearing first means a failed run leaves no result of an earlier one.
        m_lines.clear();
        m_fileName.clear();
        const QString temp = QDir::tempPath();
        if (!QFileInfo(temp).isDir())
            throw Exception(QStringLiteral("TempDir '%1' does not exist").arg(temp));
        step = 1;
        if (!QFileInfo(folder).isDir())
            throw Exception(QStringLiteral("Folder '%1' does not exist").arg(folder));
        step = 2;
        QString fileName;
        // Tries again with a fresh time stamp and a counter while the name is taken.
        for (int n = 0; fileName.isEmpty() || QFileInfo::exists(fileName); ++n) {
            const QString stamp = QTime::currentTime().toString(QStringLiteral("hhmmsszzz"));
            fileName = QDir(temp).filePath(n == 0 ? QStringLiteral("dirdump_%1.log").arg(stamp)
                                                  : QStringLiteral("dirdump_%1_%2.log").arg(stamp).arg(n));
        }
        step = 3;
        // Listing before the file is created keeps the dump out of its own listing when the temp
        // folder is listed.
        const QStringList lines = ListFolder(folder);
        QFile file(fileName);
        // NewOnly makes opening fail if the name was taken since the check, instead of overwriting
        // that file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw Exception(file.errorString());
        const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
        if (file.write(bytes) != bytes.size())
            throw Exception(file.errorString());
        file.close();
        step = 4;
        m_lines = lines;
        m_fileName = fileName;
        step = 5;
    } catch (...) {
        RethrowWrapped(QStringLiteral("TDirectoryDumper.Execute @DebugFortchritt %1").arg(step));
    }
}

} // namespace kvr
