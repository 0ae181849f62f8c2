/*
 * Moves folder trees by copying them first and deleting the sources last. The pairs given to
 * AddDirectory are expanded by Plan into one flat file list, and Copy works from that list alone,
 * so Plan has to run before it. While copying, CopyOne notes written files, files renamed aside
 * and new folders in three lists. Rollback undoes the copy from these lists; Commit deletes the
 * sources and empties them, which ends the chance to roll back.
 */
#include "settings/application/applicationworkingdirectorycontentmover.h"

#include <cmath>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/desktop/drive.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

const QString kClassName = QStringLiteral("TApplicationWorkingDirectoryContentMover");

// Paths are later built by plain concatenation of folder and file name, so a folder has to end in
// exactly this separator: "D:/a" becomes "D:/a/", while "D:/a/" stays as it is.
QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

/// A name beside `path` that is not taken yet.
QString AsideName(const QString& path)
{
    QString aside = path + QStringLiteral(".kvrprev");
    // Aside files survive a Commit, so the plain name may be taken by an earlier move: with
    // "x.jpg.kvrprev" present the result is "x.jpg.kvrprev1", then "x.jpg.kvrprev2".
    for (int i = 1; QFileInfo::exists(aside); ++i)
        aside = path + QStringLiteral(".kvrprev%1").arg(i);
    return aside;
}

} // namespace

TApplicationWorkingDirectoryContentMover::~TApplicationWorkingDirectoryContentMover() = default;

void TApplicationWorkingDirectoryContentMover::AddDirectory(const QString& source, const QString& target,
                                                            bool removeSource)
{
    // The inner braces follow the member order of the struct, target before source. Both are
    // strings, so a swap would compile and turn the move around.
    m_directories.push_back({{WithSlash(target), WithSlash(source)}, removeSource});
}

void TApplicationWorkingDirectoryContentMover::CollectFiles(
    const QString& source, const QString& target,
    std::vector<TApplicationWorkingDirectoryChangeDataFile>& list)
{
    const QDir root(source);
    // Hidden and system files have to be asked for explicitly, or they would be missing from the
    // copy. Folders are not listed themselves, so an empty one gets no counterpart in the target.
    QDirIterator files(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        const QFileInfo file = files.fileInfo();
        if (file.isSymLink())
            continue;
        // The relative path keeps the subfolders: "C:/a/b/c.txt" below "C:/a" is stored as
        // "b/c.txt", and CopyOne appends it to the target folder.
        list.push_back(
            {WithSlash(target), WithSlash(source), root.relativeFilePath(file.filePath()), file.size()});
    }
}

int TApplicationWorkingDirectoryContentMover::Plan()
{
    return Guarded(kClassName + QStringLiteral(".Plan"), [this] {
        // Starting from an empty list lets Plan run again without listing files twice.
        m_files.clear();
        m_total = 0;
        if (m_directories.empty())
            return 0;
        // A source folder that does not exist is passed over and is no error.
        for (const Pair& pair : m_directories)
            if (QFileInfo(pair.directory.source).isDir())
                CollectFiles(pair.directory.source, pair.directory.target, m_files);
        for (const TApplicationWorkingDirectoryChangeDataFile& file : m_files)
            m_total += file.size;
        const QString& firstTarget = m_directories.front().directory.target;
        const qint64 free = m_freeSpace ? m_freeSpace(firstTarget) : TDrive(firstTarget).GetFreeSpace();
        // A tenth is kept as reserve: 1,000,000 bytes to move are refused with 1,050,000 free and
        // accepted with 1,200,000.
        if (double(m_total) * 1.1 > double(free)) {
            TLogFile::Instance().Log(QStringLiteral("Not enough space for moving: %1 bytes needed, %2 free")
                                         .arg(m_total)
                                         .arg(free),
                                     TLogLevel::Warning);
            return 1;
        }
        return 0;
    });
}

void TApplicationWorkingDirectoryContentMover::CopyOne(const TApplicationWorkingDirectoryChangeDataFile& file)
{
    const QString target = file.target + file.fileName;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Remember each folder this copy brings into being, so that Rollback can take it back.
        QStringList missing;
        // Walks upwards to the first folder that exists. For "D:/new/a" with only "D:/" present,
        // prepending yields "D:/new", "D:/new/a", the outermost first.
        for (QString f = folder; !f.isEmpty() && !QFileInfo::exists(f); f = QFileInfo(f).absolutePath()) {
            missing.prepend(f);
            // A root is its own parent, so without this stop a missing drive would keep the loop
            // running forever.
            if (f == QFileInfo(f).absolutePath())
                break;
        }
        TFileTools::ForceDirectory(folder);
        for (const QString& created : missing)
            m_createdFolders.push_back(created);
    }
    // An existing file is renamed instead of overwritten, so that Rollback can put it back. It is
    // noted only after the rename worked.
    if (QFileInfo::exists(target)) {
        const QString aside = AsideName(target);
        if (!QFile::rename(target, aside))
            throw Exception(QStringLiteral("%1 could not be renamed").arg(target));
        m_keptAside.emplace_back(target, aside);
    }
    // Noted before the copy starts, so that Rollback also removes a file whose copy broke off
    // halfway.
    m_written.push_back(target);
    TFileTools::CopyFile(file.source + file.fileName, target, true);
}

void TApplicationWorkingDirectoryContentMover::Copy()
{
    try {
        Guarded(kClassName + QStringLiteral(".CopyFiles"), [this] {
            const int n = int(m_files.size());
            for (int i = 0; i < n; ++i) {
                // The flag is read between files only; a file already being copied is not
                // interrupted by it.
                if (m_cancel != nullptr && m_cancel->load())
                    throw SilentAbort(QStringLiteral("Moving the working directory cancelled"));
                // The percentage counts files, not bytes, and comes before the file is copied:
                // three files report 33, 67 and 100, the last while one copy is still to be done.
                if (m_onProgress)
                    m_onProgress(int(std::nearbyint(double(i + 1) / n * 100.0)));
                CopyOne(m_files[size_t(i)]);
            }
        });
    } catch (...) {
        Rollback();
        throw;
    }
}

void TApplicationWorkingDirectoryContentMover::Rollback()
{
    // The written files have to go first, because QFile::rename does not replace an existing file
    // and the kept ones return to the same names.
    for (auto it = m_written.rbegin(); it != m_written.rend(); ++it)
        QFile::remove(*it);
    for (const auto& [target, aside] : m_keptAside)
        QFile::rename(aside, target);
    // Going backwards removes inner folders before the outer ones. rmdir takes only empty folders,
    // so one that has received other content stays.
    for (auto it = m_createdFolders.rbegin(); it != m_createdFolders.rend(); ++it)
        QDir().rmdir(*it);
    m_written.clear();
    m_keptAside.clear();
    m_createdFolders.clear();
}

void TApplicationWorkingDirectoryContentMover::Commit()
{
    Guarded(kClassName + QStringLiteral(".Commit"), [this] {
        // A file that stood at a target place before is not ours to delete: it stays under its aside name.
        for (const auto& [target, aside] : m_keptAside)
            TLogFile::Instance().Log(QStringLiteral("%1 was kept as %2").arg(target, aside),
                                     TLogLevel::Information);
        for (const Pair& pair : m_directories)
            if (pair.removeSource && QFileInfo(pair.directory.source).isDir())
                TFileTools::DeletePath(pair.directory.source);
        m_written.clear();
        m_keptAside.clear();
        m_createdFolders.clear();
    });
}

int TApplicationWorkingDirectoryContentMover::Execute()
{
    return Guarded(kClassName + QStringLiteral(".Execute"), [this] {
        if (m_directories.empty())
            return 0;
        if (Plan() != 0)
            return 1;
        // Copy raises on failure or cancel, so Commit is reached, and sources are deleted, only
        // after a complete copy.
        Copy();
        Commit();
        return 0;
    });
}

} // namespace kvr
