#pragma once

// Which source files of the file selection are already in the order.

#include <vector>

#include <QString>

namespace kvr {

class TAuftragPositionBild;

/// One source file and the order position made from it, with the position's GUID at that time.
struct TAuftragCustomExplorerSelectedFile
{
    QString FilePath;
    const TAuftragPositionBild* Position = nullptr;
    QString Guid;
};

/// The record of the source files whose pictures are in the order, so that the file list marks them.
/// The positions belong to the order; Synchronize follows the order's changes.
class TAuftragCustomExplorerSelectedFiles
{
public:
    void Add(const QString& path, const TAuftragPositionBild& position);
    /// Whether an entry has exactly this path (letter case counts).
    bool Contains(const QString& path) const;
    void RemovePosition(const TAuftragPositionBild& position);
    /// The file name (without folder) of the first entry of the position; empty when there is none.
    QString GetFileName(const TAuftragPositionBild& position) const;
    /// Drops the entries whose position is gone or was made again (another GUID), then records each
    /// position that has no entry of its current GUID with its original file name.
    void Synchronize(const std::vector<const TAuftragPositionBild*>& positions);

    const std::vector<TAuftragCustomExplorerSelectedFile>& Entries() const { return m_entries; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    std::vector<TAuftragCustomExplorerSelectedFile> m_entries;
};

} // namespace kvr
