#pragma once

// The process-wide catalogue.

#include <memory>
#include <mutex>

#include <QDateTime>
#include <QDomDocument>
#include <QString>

#include "business/catalogue/artikelkatalog.h"
#include "settings/core/settings.h"
#include "system/notifyeventlist.h"

namespace kvr {

/// The catalogue archive "artikelstamm.zip" in the home folder: answers every lookup of articles,
/// product lines, groups and booklets, and reads the archive again by itself when its date on disk
/// has changed.
///
/// Each read produces a new catalogue that replaces the old one as a whole. Lookups hand out shared
/// pointers into the catalogue they came from, so an article, a product line or the article list held
/// across a reload stays valid (and unchanged) until its holder lets it go. Lookups may come from any
/// thread; a reload is serialised, and the change listeners are always called on the GUI thread.
class TArtikelRepository : public TSettings
{
public:
    static const TSettingsDescriptor& ClassDescriptor();

    /// The repository, created and loaded on first use; it lives until the process ends. When the
    /// first creation fails the error reaches the caller and the next call tries again.
    static TArtikelRepository& Instance();

    TArtikelRepository();
    ~TArtikelRepository() override;

    const TSettingsDescriptor& Descriptor() const override;

    /// Reads the archive when it exists in the settings folder; otherwise keeps the catalogue.
    void Load() override;
    void ReadXml(const QDomDocument& document) override;
    /// Writes the editable part back into the stored archive and takes the archive's new date, so
    /// that its own save causes no reload.
    void Save() override;
    void WriteXml(QDomDocument& document) override;

    /// Reads the archive again when its modification time (none when it is missing) differs from the
    /// one of the last read or write.
    void CheckReload();

    /// The whole current catalogue, after CheckReload. Never null.
    std::shared_ptr<const TArtikelKatalog> Katalog();
    /// The catalogue as it is, without looking at the archive. Never null.
    std::shared_ptr<const TArtikelKatalog> CurrentKatalog() const;

    /// After CheckReload: the product line of that id (with case, the last one); null when none.
    std::shared_ptr<const TProduktLinie> FindProduktLinie(const QString& id);
    /// After CheckReload: the group of that id (with case, the last one); null when none.
    std::shared_ptr<const TArtikelGruppe> FindGruppe(const QString& id);
    /// After CheckReload: the first article of that number (with case); the shared empty article when
    /// none, never null.
    std::shared_ptr<const TArtikel> FindArtikel(const QString& number);
    /// After CheckReload: every article in file order.
    std::shared_ptr<const TArtikelList> GetArtikelList();
    std::shared_ptr<const TArtikel> GetCdArtikel();
    std::shared_ptr<const TArtikel> GetBaseFeeArtikel();
    std::shared_ptr<const TArtikel> GetDeliveryArtikel();
    /// The first article marked as default; the shared empty article when none.
    std::shared_ptr<const TArtikel> GetDefaultArtikel();
    /// The first booklet rule of that source article (with case); null when none. No reload check.
    std::shared_ptr<const TArtikelBooklet> FindBooklet(const QString& articleNumber) const;

    /// The number of the adjustment position (free-text surcharge or voucher deduction).
    static QString GetWertbonArtikelNr() { return QStringLiteral("999"); }
    /// The number of the position that shows the promotion saving.
    static QString GetAktionArtikelNr() { return QStringLiteral("1003"); }

    /// The catalogue's time stamp, fourteen digits yyyymmddhhnnss.
    QString Version() const { return CurrentKatalog()->Version(); }
    /// The catalogue was made for postal delivery.
    bool Postal() const { return CurrentKatalog()->Postal(); }
    /// Number of the dealer the catalogue was made for; 0 when it names none.
    std::int32_t HaendlerNr() const { return CurrentKatalog()->HaendlerNr(); }
    /// Copy of the dealer the catalogue was made for, taken from the dealer list when the catalogue was
    /// read; a number the list does not hold keeps the dealer of the read before. Empty when the
    /// catalogue names none.
    THaendler Haendler() const { return CurrentKatalog()->Haendler(); }

    /// The change listeners, notified after every complete read. Attach and detach on the GUI thread.
    TNotifyEventList& Changed() { return m_changed; }

    /// The modification time of the archive at the last read or write; null before.
    QDateTime FileDate() const;

private:
    QDateTime ArchiveTime() const;
    void LoadLocked();
    void NotifyChanged();
    template <class T>
    std::shared_ptr<const T> Share(const std::shared_ptr<const TArtikelKatalog>& katalog, const T* item) const
    {
        return item ? std::shared_ptr<const T>(katalog, item) : nullptr;
    }
    std::shared_ptr<const TArtikel> ShareArtikel(const std::shared_ptr<const TArtikelKatalog>& katalog,
                                                 const TArtikel* artikel) const;

    mutable std::recursive_mutex m_mutex;
    std::shared_ptr<const TArtikelKatalog> m_katalog;
    QDateTime m_fileDate;
    bool m_readComplete = false;
    TNotifyEventList m_changed;
};

} // namespace kvr
