#pragma once

// The names of the files or folders below a folder.

#include <functional>

#include <QString>
#include <QStringList>

namespace kvr {

/// A string list filled at construction with the files (optionally recursive) or the folders below a
/// folder, as paths relative to it ("sub/name"), in the order the file system returns them.
class TFileList : public QStringList
{
public:
    enum class Kind
    {
        Files = 0,
        Directories = 1,
    };
    /// Called for every folder visited, before its entries are added.
    using DirectoryEvent = std::function<void(TFileList& list, const QString& folder)>;

    /// Raises "Directory <folder>/ does not exist" when the folder is missing.
    TFileList(const QString& folder, Kind kind, bool recursive, DirectoryEvent onDirectory = {});

    /// The folder given to the constructor, with a trailing separator.
    const QString& Root() const { return m_root; }
    Kind ListKind() const { return m_kind; }
    bool Recursive() const { return m_recursive; }

private:
    void Scan(const QString& subFolder);

    QString m_root;
    Kind m_kind;
    bool m_recursive;
    DirectoryEvent m_onDirectory;
};

} // namespace kvr
