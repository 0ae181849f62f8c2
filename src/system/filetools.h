#pragma once

// File and folder helpers: guarded deletion, sizes, copying, searching, special folders, programs.

#include <QByteArray>
#include <QIODevice>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace kvr {

/// Class functions around files, folders and child processes.
class TFileTools
{
public:
    TFileTools() = delete;

    /// Deletes a file, a folder tree or a wildcard pattern in the last path component ("dir/*.jpg").
    /// A trailing separator is removed first. Refuses (raises an Exception naming the path) an empty
    /// path, a filesystem root, the user's home, the program's home folder, the program folder and
    /// any folder that holds one of them. Returns true on success.
    static bool DeletePath(const QString& path);
    /// Deletes everything inside `folder`, keeping the folder itself.
    static bool DeleteDirectoryContent(const QString& folder);
    static bool DeleteFileOrDirectory(const QString& path);
    /// Raises the refusal of DeletePath when `path` is one that must never be deleted.
    static void CheckDeletable(const QString& path);

    /// The size of the file in bytes; raises when it cannot be opened.
    static qint64 GetFileSize(const QString& path);
    /// The sum of the sizes of every file below `folder`.
    static qint64 GetDirectorySize(const QString& folder);
    static qint64 GetFilesSize(const QStringList& paths);

    /// The program's version ("3.6.0.12") for the program file; other files carry no version and give
    /// an empty text.
    static QString GetFileVersion(const QString& path);

    /// Runs `program` with `arguments` in `workingFolder` (the current folder when empty), without a
    /// shell, waits for it without limit and returns its exit code (-1 when it crashed). Its output
    /// is discarded. A failed start raises the system's error text.
    static int Execute(const QString& workingFolder, const QString& program, const QStringList& arguments);
    /// Like Execute, and collects standard output and standard error as lines.
    static int ExecuteCaptured(const QString& workingFolder, const QString& program,
                               const QStringList& arguments, QStringList& output, QStringList& errors);

    /// Creates the whole path; raises "Directory %s could not be created (Code %d, Error %s))".
    static void ForceDirectory(const QString& folder);
    /// The path exists and is not a folder.
    static bool IsFile(const QString& path);

    /// The byte offset of the first occurrence of `text` in the file, -1 when there is none. Zero bytes
    /// in the file do not stop the search; an occurrence never spans a zero byte. Without case
    /// sensitivity ASCII letters compare ignoring case.
    static qint64 FindInFile(const QString& path, const QByteArray& text, bool caseSensitive);

    /// Copies `source` to `target`; an existing target is replaced only when !failIfExists, and only
    /// once the copy is complete. Failure raises an ApplicationException
    /// "TFileTools.CopyFile(source,target,True|False)" around the system error.
    static void CopyFile(const QString& source, const QString& target, bool failIfExists);
    /// The whole file; raises "<path>: <reason>" when it cannot be read.
    static QByteArray ReadFile(const QString& path);
    /// Replaces `path` with `bytes` through a temporary file beside it; raises "<path>: <reason>".
    static void WriteFile(const QString& path, const QByteArray& bytes);
    /// Writes all of `bytes` to `device`, going on after a short write so that a failure carries the
    /// system's reason (e.g. a full disk) in the device's errorString(); false on failure.
    static bool WriteAll(QIODevice& device, const QByteArray& bytes);

    /// The user's data folder, the parent of the program's home folder.
    static QString GetAppDataDir();
    /// The folder of `folder`; `registryValueName` names it for the fallback lookup, which this platform
    /// does not have, so the result is empty when the system knows no such folder.
    static QString GetSpecialFolder(QStandardPaths::StandardLocation folder,
                                    const QString& registryValueName);
    /// The system's path for the folder, empty when it has none.
    static QString GetSpecialFolderPath(QStandardPaths::StandardLocation folder);
};

} // namespace kvr
