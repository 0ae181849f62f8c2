#pragma once

// Installing the lab's file base: the skin and other program files of the online update.

#include <memory>

#include <QByteArray>
#include <QString>

namespace kvr {

class IHttpClient;

/// Downloads the file base (a plain zip of files below the program folder), unpacks it into the
/// program folder and deletes the files that the "-" lines of its skin.ver name.
///
/// The file base carries no signature, so it never touches what the program runs or trusts: the
/// program file, anything below plugins/, shared objects and executables, and the installation
/// configuration. Such entries are skipped and logged; the rest installs. Entries that would leave the
/// program folder, and link entries, are refused; they fail the installation, naming the entry.
class TOnlineUpdateFileBaseInstaller
{
public:
    /// Uses a client prepared by the application settings, following redirects; the target is the
    /// program folder.
    TOnlineUpdateFileBaseInstaller();
    /// Uses `client` as it is (redirects are switched on).
    explicit TOnlineUpdateFileBaseInstaller(std::unique_ptr<IHttpClient> client);
    ~TOnlineUpdateFileBaseInstaller();
    TOnlineUpdateFileBaseInstaller(const TOnlineUpdateFileBaseInstaller&) = delete;
    TOnlineUpdateFileBaseInstaller& operator=(const TOnlineUpdateFileBaseInstaller&) = delete;

    /// Where filebase.zip is received (the update folder).
    void SetDownloadDir(const QString& folder) { m_downloadDir = folder; }
    const QString& DownloadDir() const { return m_downloadDir; }
    /// The folder the file base is unpacked into; the program folder unless changed.
    void SetTargetDir(const QString& folder) { m_targetDir = folder; }
    const QString& TargetDir() const { return m_targetDir; }

    /// Downloads `url` into the download folder as filebase.zip, unpacks it and removes the
    /// deprecated files. Download errors pass unchanged; the zip is always deleted.
    void Install(const QString& url);
    /// Unpacks the zip into the target folder. Raises "Filebase not completely installed: %s" with
    /// the first failure when an entry could not be written or was refused.
    void Unzip(const QString& zipPath);
    /// Deletes every file a line "-<path>" of <target>/skin.ver names, when it lies inside the target
    /// folder and is no protected file.
    void RemoveDeprecatedFiles();

    /// Why the file base may not write or delete `relativePath` ("/" separated), or empty when it
    /// may; `head` holds the file's first bytes when known.
    QString ProtectionReason(const QString& relativePath, const QByteArray& head = {}) const;

private:
    std::unique_ptr<IHttpClient> m_client;
    QString m_downloadDir;
    QString m_targetDir;
};

} // namespace kvr
