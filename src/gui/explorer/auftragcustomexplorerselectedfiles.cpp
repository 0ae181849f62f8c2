/*
 * Keeps a list that ties source file paths to order positions. Positions are told apart by
 * address, and the stored GUID shows when the position at an address is no longer the one
 * recorded. Synchronize brings the list in line with the order's present positions.
 */
#include "gui/explorer/auftragcustomexplorerselectedfiles.h"

#include <algorithm>

#include <QFileInfo>

#include "business/order/auftragpositionbild.h"

namespace kvr {

void TAuftragCustomExplorerSelectedFiles::Add(const QString& path, const TAuftragPositionBild& position)
{
    // Adds without looking for an existing entry; Synchronize checks for one before it calls this.
    m_entries.push_back({path, &position, position.Guid()});
}

bool TAuftragCustomExplorerSelectedFiles::Contains(const QString& path) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(),
        [&](const TAuftragCustomExplorerSelectedFile& entry) { return entry.FilePath == path; });
}

void TAuftragCustomExplorerSelectedFiles::RemovePosition(const TAuftragPositionBild& position)
{
    // Compares addresses only and removes all entries of the position.
    std::erase_if(m_entries, [&](const TAuftragCustomExplorerSelectedFile& entry) {
        return entry.Position == &position;
    });
}

QString TAuftragCustomExplorerSelectedFiles::GetFileName(const TAuftragPositionBild& position) const
{
    for (const TAuftragCustomExplorerSelectedFile& entry : m_entries) {
        if (entry.Position == &position)
            return QFileInfo(entry.FilePath).fileName();
    }
    return {};
}

void TAuftragCustomExplorerSelectedFiles::Synchronize(
    const std::vector<const TAuftragPositionBild*>& positions)
{
    std::erase_if(m_entries, [&](const TAuftragCustomExplorerSelectedFile& entry) {
        const bool present = std::find(positions.begin(), positions.end(), entry.Position) != positions.end();
        // The order matters: the stored pointer may belong to a deleted position, so it is
        // followed only once it was found among the present ones.
        return !present || entry.Position->Guid() != entry.Guid;
    });
    // Runs after the removal, so a position made anew at the same address gets a fresh entry in
    // place of the old one.
    for (const TAuftragPositionBild* position : positions) {
        const bool recorded = std::any_of(
            m_entries.begin(), m_entries.end(), [&](const TAuftragCustomExplorerSelectedFile& entry) {
                return entry.Position == position && entry.Guid == position->Guid();
            });
        if (!recorded)
            Add(position->FilenameOriginal(), *position);
    }
}

} // namespace kvr
