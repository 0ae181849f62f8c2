#pragma once

// Installing a settings archive fetched by the online update.

#include <memory>

#include <QDomDocument>
#include <QString>

namespace kvr {

class IHttpClient;

/// Fetches one settings archive of the lab (system.zip, dealer.zip, artikelstamm.zip) into the update
/// folder, tests it and installs it in the settings folder, keeping the previous archive as ".bak".
/// A download that fails the test never touches the installed archive, and the installed archive is
/// replaced in one rename, so it is always either the old or the new one.
class TSettingFileOnlineUpdater
{
public:
    /// Uses a client prepared by the application settings (redirects are not followed), the
    /// application's update folder and the folder of the settings archives.
    TSettingFileOnlineUpdater();
    /// Uses `client` (its redirects switched off), with the same folders.
    explicit TSettingFileOnlineUpdater(std::unique_ptr<IHttpClient> client);
    ~TSettingFileOnlineUpdater();
    TSettingFileOnlineUpdater(const TSettingFileOnlineUpdater&) = delete;
    TSettingFileOnlineUpdater& operator=(const TSettingFileOnlineUpdater&) = delete;

    const QString& UpdateDir() const { return m_updateDir; }
    void SetUpdateDir(const QString& folder) { m_updateDir = folder; }
    const QString& SettingsDir() const { return m_settingsDir; }
    void SetSettingsDir(const QString& folder) { m_settingsDir = folder; }

    /// Downloads `url` + "&zip=1" as the archive `archiveName`, tests and installs it; the files in the
    /// update folder are deleted whatever happens. Errors are wrapped as "TSettingFileOnlineUpdater.Execute".
    void Execute(const QString& archiveName, const QString& url);
    /// Checks the received archive: a readable zip, the settings entry (the archive's name with ".xml")
    /// decrypted with the settings password, well-formed XML that the archive's settings class reads.
    void TestFile(const QString& path);
    /// Moves the received archive of that name from the update folder into the settings folder.
    void Install(const QString& archiveName);

    /// Reads `document` into a scratch object of the settings class of `archiveName` (system.zip,
    /// dealer.zip, artikelstamm.zip), so that a document the program cannot read is never installed.
    /// Other names are not checked.
    static void CheckContent(const QString& archiveName, const QDomDocument& document);

private:
    std::unique_ptr<IHttpClient> m_client;
    QString m_updateDir;
    QString m_settingsDir;
};

} // namespace kvr
