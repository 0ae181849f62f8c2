/*
 * Walks a folder depth first while the list is being constructed, so a finished object is already
 * complete. Scan builds names relative to the root and calls itself with such a name for a
 * subfolder when files are wanted recursively. An exception from it or from the callback leaves no
 * list behind.
 */
#include "system/filelist.h"

#include <QDir>
#include <QFileInfo>

#include "system/exception.h"

namespace kvr {

TFileList::TFileList(const QString& folder, Kind kind, bool recursive, DirectoryEvent onDirectory)
    : m_root(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')), m_kind(kind),
      m_recursive(recursive), m_onDirectory(std::move(onDirectory))
{
    Scan(QString());
}

void TFileList::Scan(const QString& subFolder)
{
    // Joins without doubled separators: root "/a/" and subfolder "b/c" give "/a/b/c/".
    const QString folder = subFolder.isEmpty() ? m_root : m_root + subFolder + QLatin1Char('/');
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("Directory ") + folder + QStringLiteral(" does not exist"));
    if (m_onDirectory)
        m_onDirectory(*this, folder);

    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString name =
            subFolder.isEmpty() ? entry.fileName() : subFolder + QLatin1Char('/') + entry.fileName();
        const bool isDir = entry.isDir();
        // Linked folders are not entered, so a link back up cannot make the scan endless.
        if (isDir && m_kind == Kind::Files && m_recursive && !entry.isSymLink())
            Scan(name);
        if ((isDir && m_kind == Kind::Directories) || (!isDir && m_kind == Kind::Files))
            append(name);
    }
}

} // namespace kvr
