#pragma once

// Copies the working folder's data trees to their new places.

#include <atomic>
#include <functional>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace kvr {

/// One folder tree to move: its source and its target folder.
struct TApplicationWorkingDirectory
{
    QString target;
    QString source;
};

/// One file of a tree to move; `fileName` is relative to the source folder.
struct TApplicationWorkingDirectoryChangeDataFile
{
    QString target;
    QString source;
    QString fileName;
    qint64 size = 0;
};

/// Copies whole folder trees to new places in two steps, so that a failed or cancelled copy never
/// costs a file: Copy writes every file beside its target place and renames it there (a file already
/// at that place is kept aside under a new name); Rollback takes back exactly what Copy did; Commit
/// removes the sources once the new places are in use. Execute runs the whole move at once.
class TApplicationWorkingDirectoryContentMover
{
public:
    /// Percent 0-100, reported before each file; called on the copying thread.
    using ProgressEvent = std::function<void(int percent)>;

    TApplicationWorkingDirectoryContentMover() = default;
    ~TApplicationWorkingDirectoryContentMover();
    TApplicationWorkingDirectoryContentMover(const TApplicationWorkingDirectoryContentMover&) = delete;
    TApplicationWorkingDirectoryContentMover&
    operator=(const TApplicationWorkingDirectoryContentMover&) = delete;

    /// Appends a pair. `removeSource`: Commit may delete the source tree (false for a source outside the
    /// folders the program owns, which is then only copied).
    void AddDirectory(const QString& source, const QString& target, bool removeSource = true);
    int Count() const { return int(m_directories.size()); }
    /// Appends one data file per file below `source`, recursively, with its size.
    static void CollectFiles(const QString& source, const QString& target,
                             std::vector<TApplicationWorkingDirectoryChangeDataFile>& list);

    void SetOnProgress(ProgressEvent progress) { m_onProgress = std::move(progress); }
    /// Checked before each file; once set the copy stops with a SilentAbort (not owned).
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    /// The free bytes of a target folder's drive (tests); by default the drive's free space.
    void SetFreeSpaceQuery(std::function<qint64(const QString&)> query) { m_freeSpace = std::move(query); }

    /// Lists and sizes every file. 1: the first target's drive has less than 1.1 times their size
    /// free; nothing may be copied. 0: the copy may start (also without pairs).
    int Plan();
    /// Copies the planned files (see the class). A failure or a cancel first takes back every file
    /// copied so far, then raises; the sources are never touched.
    void Copy();
    /// Takes back what Copy did: the files it wrote go, the files it kept aside return, the folders it
    /// created go when empty.
    void Rollback();
    /// Deletes the sources of the pairs that may be removed; what Copy kept aside stays.
    void Commit();
    /// Plan, Copy and Commit: 1 when refused for lack of space (nothing copied), else 0.
    int Execute();

    const std::vector<TApplicationWorkingDirectoryChangeDataFile>& Files() const { return m_files; }
    qint64 TotalSize() const { return m_total; }

private:
    void CopyOne(const TApplicationWorkingDirectoryChangeDataFile& file);

    struct Pair
    {
        TApplicationWorkingDirectory directory;
        bool removeSource = true;
    };
    std::vector<Pair> m_directories;
    std::vector<TApplicationWorkingDirectoryChangeDataFile> m_files;
    qint64 m_total = 0;
    ProgressEvent m_onProgress;
    const std::atomic<bool>* m_cancel = nullptr;
    std::function<qint64(const QString&)> m_freeSpace;
    /// What Copy did, for Rollback and Commit: files written, files kept aside (their aside name), the
    /// folders created (outermost first).
    std::vector<QString> m_written;
    std::vector<std::pair<QString, QString>> m_keptAside;
    std::vector<QString> m_createdFolders;
};

} // namespace kvr
