/*
 * Reads the installation's INI file into an object that is complete or not created at all, and
 * hands out one shared instance of it. Instance() builds that object from the default path on
 * first use, while UseFile() replaces it with one read from another path; both work on the same
 * pointer under one mutex. The constructor pulls each value through a small reader that turns a
 * missing or undecodable value into an exception naming file and key.
 */
#include "settings/core/installationconfig.h"

#include <mutex>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "system/exception.h"
#include "system/stringtools.h"

namespace kvr {

namespace {

// Guards the pointer below, not the references Instance() has already handed out.
std::mutex g_mutex;
std::unique_ptr<TInstallationConfig> g_instance;

/// Reads the keys of one installation file; its errors name the key, never the value.
class ConfigReader
{
public:
    explicit ConfigReader(const QString& path) : m_path(path), m_ini(path, QSettings::IniFormat)
    {
        // QSettings reports no error for a file that does not exist, so this catches unreadable or
        // malformed files; the constructor of TInstallationConfig tests for existence beforehand.
        if (m_ini.status() != QSettings::NoError)
            throw Exception(QStringLiteral("Installation configuration %1 cannot be read").arg(path));
    }

    bool Has(const QString& key) const { return m_ini.contains(key); }

    QString Text(const QString& key) const
    {
        const QVariant value = m_ini.value(key);
        if (!value.isValid())
            Fail(key, QStringLiteral("is missing"));
        // A value holding a comma comes back as a list; the file's text is wanted as it stands.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(QLatin1Char(','));
        return value.toString();
    }

    /// A password stored as Base64 of its bytes XOR-ed with the one-byte key at `keyName`.
    QByteArray Password(const QString& key, const QString& keyName) const
    {
        bool ok = false;
        // A number that converts can still be too large for one byte: "255" passes, "256" is
        // refused by the range test rather than cut down to 0 by the cast below.
        const uint xorKey = Text(keyName).trimmed().toUInt(&ok);
        if (!ok || xorKey > 255)
            Fail(keyName, QStringLiteral("is not a byte value (0-255)"));
        const auto decoded = QByteArray::fromBase64Encoding(Text(key).trimmed().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            Fail(key, QStringLiteral("is not valid Base64"));
        const QByteArray password = TStringTools::XorString(*decoded, static_cast<quint8>(xorKey));
        // The archive code passes the password to the ZIP library as a zero-terminated string, so
        // a zero byte inside would silently shorten it.
        if (password.isEmpty() || password.contains('\0'))
            Fail(key, QStringLiteral("does not decode to a usable password"));
        return password;
    }

    [[noreturn]] void Fail(const QString& key, const QString& problem) const
    {
        throw Exception(
            QStringLiteral("Installation configuration %1: value %2 %3").arg(m_path, key, problem));
    }

private:
    QString m_path;
    QSettings m_ini;
};

} // namespace

QString TInstallationConfig::DefaultPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(FileName());
}

const TInstallationConfig& TInstallationConfig::Instance()
{
    std::lock_guard lock(g_mutex);
    // When construction throws, the pointer stays empty and the next call tries the file again.
    if (!g_instance)
        g_instance = std::make_unique<TInstallationConfig>(DefaultPath());
    return *g_instance;
}

void TInstallationConfig::UseFile(const QString& path)
{
    // The file is read before the lock is taken and before the pointer changes, so a failure
    // leaves the configuration in force as it was.
    auto config = std::make_unique<TInstallationConfig>(path);
    std::lock_guard lock(g_mutex);
    g_instance = std::move(config);
}

TInstallationConfig::TInstallationConfig(const QString& path) : m_filePath(path)
{
    if (!QFileInfo(path).isFile())
        throw Exception(QStringLiteral("Installation configuration %1 not found").arg(path));
    const ConfigReader reader(path);
    m_settingsPassword = reader.Password(QStringLiteral("archives/SettingsPassword"),
                                         QStringLiteral("archives/SettingsPasswordKey"));
    m_orderPassword = reader.Password(QStringLiteral("archives/OrderPassword"),
                                      QStringLiteral("archives/OrderPasswordKey"));
    // This password is optional. Password() never returns an empty array, so an empty member can
    // only mean that the key was absent, which is what DescriptionPassword() tests when the value
    // is asked for.
    if (reader.Has(QStringLiteral("archives/DescriptionPassword")))
        m_descriptionPassword = reader.Password(QStringLiteral("archives/DescriptionPassword"),
                                                QStringLiteral("archives/DescriptionPasswordKey"));
    m_ftpSessionSeparator = reader.Text(QStringLiteral("lab/FtpSessionSeparator"));
    m_httpCheckPrefix = reader.Text(QStringLiteral("lab/HttpCheckPrefix"));
    m_cardConfirmationSuffix = reader.Text(QStringLiteral("lab/CardConfirmationSuffix"));
    m_scramblerKeyPhrase = reader.Text(QStringLiteral("lab/ScramblerKeyPhrase"));
    m_partnerMailDomain = reader.Text(QStringLiteral("lab/PartnerMailDomain"));
    if (reader.Has(QStringLiteral("lab/InstallerPublicKey"))) {
        const auto key = QByteArray::fromBase64Encoding(
            reader.Text(QStringLiteral("lab/InstallerPublicKey")).trimmed().toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
        // The length is that of the decoded bytes: 32 bytes take 44 Base64 characters, padding
        // included.
        if (!key || key.decoded.size() != 32)
            reader.Fail(QStringLiteral("lab/InstallerPublicKey"),
                        QStringLiteral("is no Base64 Ed25519 public key"));
        m_installerPublicKey = key.decoded;
    }
}

const QByteArray& TInstallationConfig::DescriptionPassword() const
{
    if (m_descriptionPassword.isEmpty())
        throw Exception(QStringLiteral("Installation configuration %1: value %2 is missing")
                            .arg(m_filePath, QStringLiteral("archives/DescriptionPassword")));
    return m_descriptionPassword;
}

} // namespace kvr
