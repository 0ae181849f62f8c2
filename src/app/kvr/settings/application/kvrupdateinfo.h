#pragma once

// The program's own record of the online update: update.zip.

#include <cstdint>

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QString>

#include "settings/core/settings.h"

namespace kvr {

/// What the catalogue check needs to know about the catalogue in memory and the user's dealer.
struct TKvrArtikelStand
{
    /// The dealer the catalogue in memory was made for.
    std::int32_t KatalogHaendlerNr = 0;
    /// The catalogue in memory was made for postal delivery.
    bool KatalogPostal = false;
    /// The user's chosen dealer; 0 when none is chosen.
    std::int32_t UserHaendlerNr = 0;
    /// The user's dealer lets the customer choose between pick-up and postal delivery.
    bool UserHaendlerDeliveryChoice = false;
    /// The user chose postal delivery from such a dealer.
    bool UserShopWithPostal = false;
};

/// update.zip: when each lab archive was last installed, the lowest program version the lab accepts,
/// its release text, and the program version that wrote the record. Reading and writing problems are
/// logged and never stop the program. The record is saved when it is destroyed.
class TKvrUpdateInfo : public TSettings
{
public:
    TKvrUpdateInfo();
    /// Saves the record.
    ~TKvrUpdateInfo() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    /// Forgets the dealer, system and catalogue times, then reads the archive when it exists; the file
    /// base time keeps its value.
    void Load() override;
    /// Reads what it can; a failure ends the reading with the Error line "Error reading update infos: ".
    void ReadXml(const QDomDocument& document) override;
    /// Writes the record as a new document; a failure is logged as "Error saving UpdateInfo: ".
    void Save() override;

    int Version() const { return m_version; }
    const QString& UpdateInfoVersion() const { return m_updateInfoVersion; }
    const QString& MinVersion() const { return m_minVersion; }
    void SetMinVersion(const QString& version) { m_minVersion = version; }
    const QString& ReleaseInformation() const { return m_releaseInformation; }
    void SetReleaseInformation(const QString& text) { m_releaseInformation = text; }

    /// Installation times; a null date-time means never.
    const QDateTime& SystemTime() const { return m_systemTime; }
    void SetSystemTime(const QDateTime& when) { m_systemTime = when; }
    const QDateTime& DealerTime() const { return m_dealerTime; }
    void SetDealerTime(const QDateTime& when) { m_dealerTime = when; }
    const QDateTime& ArtikelTime() const { return m_artikelTime; }
    void SetArtikelTime(const QDateTime& when) { m_artikelTime = when; }
    const QDateTime& FilebaseTime() const { return m_filebaseTime; }
    void SetFilebaseTime(const QDateTime& when) { m_filebaseTime = when; }

    /// The day on which this record was created.
    const QDate& Today() const { return m_today; }

    /// Installed on the day of this run.
    bool IsSystemUpToDate() const;
    bool IsDealerUpToDate() const;
    bool IsFilebaseUpToDate() const;
    /// Installed today, made for the user's dealer, and, where that dealer offers the choice, made for
    /// the delivery the user chose.
    bool IsArtikelUpToDate(const TKvrArtikelStand& stand) const;

    /// A record written by another program version forgets all four times and takes `version`.
    void SetProgramVersion(const QString& version);

private:
    bool IsToday(const QDateTime& when) const;

    int m_version = 1;
    QString m_updateInfoVersion;
    QString m_minVersion;
    QString m_releaseInformation;
    QDateTime m_systemTime;
    QDateTime m_dealerTime;
    QDateTime m_artikelTime;
    QDateTime m_filebaseTime;
    QDate m_today;
};

} // namespace kvr
