#pragma once

// The user's settings: user.zip in the home folder.

#include <functional>
#include <memory>
#include <optional>

#include <QString>

#include "settings/core/settings.h"
#include "settings/plugins/pluginsusersettings.h"
#include "settings/user/adobergbusersettings.h"
#include "settings/user/directoryexportusersettings.h"
#include "settings/user/internetusersettings.h"
#include "settings/user/recorderusersettings.h"
#include "settings/user/ressourcelimitwarningusersettings.h"
#include "settings/user/workingdirectoryusersettings.h"
#include "system/notifyeventlist.h"

namespace kvr {

/// The finishing route the user chose last.
enum class TTransportMedia
{
    Disc = 0,
    Internet = 1,
    Directory = 2,
};

/// The user's choices that survive between runs, one part per group, and the chosen dealer.
///
/// The dealer is kept as its id; the dealer repository turns it into the dealer itself. A lookup
/// installed with SetHaendlerLookup decides on reading whether a stored id is still known.
class TUserSettings : public TSettings
{
public:
    /// Whether the dealer list knows the dealer id.
    using HaendlerLookup = std::function<bool(int haendlerId)>;

    TUserSettings();
    ~TUserSettings() override;

    static const TSettingsDescriptor& ClassDescriptor();
    const TSettingsDescriptor& Descriptor() const override;

    /// The inherited load; the archive, which holds the customer's and the proxies' passwords, is then
    /// readable by its owner only.
    void Load() override;
    void ReadXml(const QDomDocument& document) override;
    /// The inherited save, then owner-only access as after Load.
    void Save() override;
    void WriteXml(QDomDocument& document) override;

    /// Load again.
    void Reload() { Load(); }

    /// Sets or clears the chosen dealer, then notifies HaendlerChanged (also when nothing changed).
    void SetHaendler(std::optional<int> haendlerId);
    /// The id of the chosen dealer, none when no dealer is chosen.
    std::optional<int> HaendlerId() const { return m_haendlerId; }
    TNotifyEventList& HaendlerChanged() { return m_haendlerChanged; }

    /// Installs the dealer-list lookup used when reading (the dealer repository does); empty: every id
    /// counts as known.
    static void SetHaendlerLookup(HaendlerLookup lookup);
    /// Whether `haendlerId` is known to the installed lookup.
    static bool IsKnownHaendler(int haendlerId);

    /// The e-mail address; "notavailable" when empty.
    virtual QString GetEmail() const;
    /// Raises "<class>.GetSenderCountry: not supported".
    virtual QString GetSenderCountry() const;

    TInternetUserSettings& Internet() { return *m_internet; }
    const TInternetUserSettings& Internet() const { return *m_internet; }
    TRecorderUserSettings& Recorder() { return m_recorder; }
    const TRecorderUserSettings& Recorder() const { return m_recorder; }
    TDirectoryExportUserSettings& DirectoryExport() { return m_directoryExport; }
    const TDirectoryExportUserSettings& DirectoryExport() const { return m_directoryExport; }
    TAdobeRgbUserSettings& AdobeRgb() { return m_adobeRgb; }
    const TAdobeRgbUserSettings& AdobeRgb() const { return m_adobeRgb; }
    TRessourceLimitWarningUserSettings& RessourceLimitWarning() { return m_ressourceLimitWarning; }
    const TRessourceLimitWarningUserSettings& RessourceLimitWarning() const
    {
        return m_ressourceLimitWarning;
    }
    TWorkingDirectoryUserSettings& WorkingDirectory() { return m_workingDirectory; }
    const TWorkingDirectoryUserSettings& WorkingDirectory() const { return m_workingDirectory; }
    TPluginsUserSettings& Plugins() { return m_plugins; }
    const TPluginsUserSettings& Plugins() const { return m_plugins; }

    TTransportMedia TransportMedia = TTransportMedia::Disc;
    bool ForceTermination = false;
    bool DebugLog = false;
    QString DirectsmileVersion;
    QString PluginProjectTemplateVersion;
    /// The address read from user/email.
    QString Email;

    /// "internet" 1, "directory" 2, every other text (compared exactly) 0.
    static TTransportMedia TransportMediaFromText(const QString& text);
    /// "cdrom", "internet", "directory".
    static QString TransportMediaToText(TTransportMedia media);

protected:
    /// An edition may bring its own internet part.
    explicit TUserSettings(std::unique_ptr<TInternetUserSettings> internet);

    /// Sets the dealer without notifying (reading notifies once at its end).
    void AssignHaendler(std::optional<int> haendlerId) { m_haendlerId = haendlerId; }

private:
    void RestrictArchiveToOwner() const;

    std::unique_ptr<TInternetUserSettings> m_internet;
    TRecorderUserSettings m_recorder;
    TDirectoryExportUserSettings m_directoryExport;
    TAdobeRgbUserSettings m_adobeRgb;
    TRessourceLimitWarningUserSettings m_ressourceLimitWarning;
    TWorkingDirectoryUserSettings m_workingDirectory;
    TPluginsUserSettings m_plugins;
    std::optional<int> m_haendlerId;
    TNotifyEventList m_haendlerChanged;
};

} // namespace kvr
