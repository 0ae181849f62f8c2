#pragma once

// The installation configuration: the values this installation shares with the lab's servers.

#include <memory>

#include <QByteArray>
#include <QString>

namespace kvr {

/// The values of the installation file kvr.ini in the program folder, read once: the settings-archive
/// and order-archive passwords (stored Base64-encoded and XOR-ed with a one-byte key) and the lab's
/// shared texts. None of them is ever logged or shown; error texts name the key, never its value.
class TInstallationConfig
{
public:
    /// The file name inside the program folder.
    static QString FileName() { return QStringLiteral("kvr.ini"); }
    /// The program folder's kvr.ini.
    static QString DefaultPath();

    /// The configuration in force: the one given to UseFile, else the program folder's, read on first use.
    /// Raises when the file is missing or a value cannot be decoded.
    static const TInstallationConfig& Instance();
    /// Reads `path` now and makes it the configuration in force (tools and tests; call before use,
    /// references obtained from Instance() earlier become invalid).
    static void UseFile(const QString& path);

    /// Reads and decodes `path`; raises "Installation configuration %s not found" or names the bad key.
    explicit TInstallationConfig(const QString& path);

    const QString& FilePath() const { return m_filePath; }

    /// The password of every settings archive (raw bytes, no zero byte inside).
    const QByteArray& SettingsPassword() const { return m_settingsPassword; }
    /// The password of the order archives.
    const QByteArray& OrderPassword() const { return m_orderPassword; }
    /// The password of the zipped order description; raises when the file has none.
    const QByteArray& DescriptionPassword() const;

    const QString& FtpSessionSeparator() const { return m_ftpSessionSeparator; }
    const QString& HttpCheckPrefix() const { return m_httpCheckPrefix; }
    const QString& CardConfirmationSuffix() const { return m_cardConfirmationSuffix; }
    const QString& ScramblerKeyPhrase() const { return m_scramblerKeyPhrase; }
    const QString& PartnerMailDomain() const { return m_partnerMailDomain; }
    /// The lab's raw 32-byte Ed25519 key that signs setups and plugin installers (lab/InstallerPublicKey,
    /// Base64); empty when the file names none, and then no download is ever installed.
    const QByteArray& InstallerPublicKey() const { return m_installerPublicKey; }

private:
    QString m_filePath;
    QByteArray m_settingsPassword;
    QByteArray m_orderPassword;
    QByteArray m_descriptionPassword;
    QString m_ftpSessionSeparator;
    QString m_httpCheckPrefix;
    QString m_cardConfirmationSuffix;
    QString m_scramblerKeyPhrase;
    QString m_partnerMailDomain;
    QByteArray m_installerPublicKey;
};

} // namespace kvr
