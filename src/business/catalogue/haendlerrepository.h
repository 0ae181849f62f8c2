#pragma once

// The process-wide dealer list.

#include <cstdint>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QDomDocument>
#include <QString>

#include "business/catalogue/haendlerlist.h"
#include "settings/core/settings.h"
#include "settings/lab/zentrale.h"

namespace kvr {

/// The dealer archive "dealer.zip" in the home folder: the dealers the customer chooses from and the
/// central lab the list belongs to. It reads the archive again by itself when its date on disk has
/// changed.
///
/// Each read produces a new list that replaces the old one as a whole. Lookups hand out shared pointers
/// into the list they came from, so a dealer or the list held across a reload stays valid (and
/// unchanged) until its holder lets it go. Lookups may come from any thread; a reload is serialised.
class THaendlerRepository : public TSettings
{
public:
    static const TSettingsDescriptor& ClassDescriptor();

    /// The repository, created and loaded on first use; it lives until the process ends. When the
    /// first creation fails the error reaches the caller and the next call tries again.
    static THaendlerRepository& Instance();

    THaendlerRepository();
    ~THaendlerRepository() override;

    const TSettingsDescriptor& Descriptor() const override;

    /// Reads the archive when it exists in the settings folder; otherwise keeps the list.
    void Load() override;
    void ReadXml(const QDomDocument& document) override;
    /// Raises "THaendlerRepository.Save: Unsupported Method".
    void Save() override;

    /// Reads the archive again when its modification time (none when it is missing) differs from the
    /// one of the last read.
    void CheckReload();

    /// After CheckReload: the first dealer with that number; null when none.
    std::shared_ptr<const THaendler> FindHaendler(std::int32_t id);
    /// After CheckReload: every dealer in file order. Never null.
    std::shared_ptr<const THaendlerList> GetHaendlerList();

    /// The list's version, the root's attribute "version".
    QString Version() const;
    /// The central lab the list belongs to; only its number is known, -1 when the list names none.
    TZentrale Zentrale() const;
    /// The modification time of the archive at the last read; null before.
    QDateTime FileDate() const;

private:
    QDateTime ArchiveTime() const;
    void LoadLocked();

    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<const THaendlerList> m_list;
    QString m_version;
    TZentrale m_zentrale;
    QDateTime m_fileDate;
};

} // namespace kvr
