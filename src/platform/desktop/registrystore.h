#pragma once

// The program's registry: named keys with string values, kept in an INI file of the user's.

#include <memory>

#include <QString>

class QSettings;

namespace kvr {

/// The top-level trees that key paths start from.
enum class TRegistryRoot
{
    ClassesRoot,
    CurrentUser,
    LocalMachine,
};

/// A small key/value store with the key paths the program has always used ("SOFTWARE\Brevano\Kalvaro"
/// below a root, value names below a key, the empty name for a key's default value). Everything lives
/// in one INI file in the user's configuration folder, so every root is per user here. Key paths
/// ignore case and take "\" or "/" as separator; value names ignore case too.
class TRegistryStore
{
public:
    /// The user's store: the configuration folder's "Brevano/registry.ini".
    static QString DefaultFilePath();

    explicit TRegistryStore(const QString& filePath = DefaultFilePath());
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    const QString& FilePath() const { return m_filePath; }

    bool KeyExists(TRegistryRoot root, const QString& keyPath) const;
    /// Creates the key (and its parents); false when the store cannot be written.
    bool CreateKey(TRegistryRoot root, const QString& keyPath);

    bool ValueExists(TRegistryRoot root, const QString& keyPath, const QString& name) const;
    /// The value's text; `defaultValue` when the key or the value is missing.
    QString ReadString(TRegistryRoot root, const QString& keyPath, const QString& name,
                       const QString& defaultValue = {}) const;
    /// Writes into an existing key (a missing key is not created); false when the key is missing or
    /// the store cannot be written.
    bool WriteString(TRegistryRoot root, const QString& keyPath, const QString& name, const QString& value);

private:
    static QString Group(TRegistryRoot root, const QString& keyPath);
    bool Sync();

    QString m_filePath;
    std::unique_ptr<QSettings> m_settings;
};

} // namespace kvr
