/*
 * Maps registry-style paths onto the flat keys of one QSettings INI file. Group turns a root and
 * key path into a lower-case prefix, ValueKey turns a value name into the last part, and the
 * public methods join the two. Reads sync first to pick up changes other processes made to the
 * file, and writes end in Sync, which reports whether the file took them.
 */
#include "platform/desktop/registrystore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace kvr {

namespace {

// Marks a key as present even while it holds no value.
const QString kKeyMarker = QStringLiteral(".key");
// The key's default value, whose name is empty.
const QString kDefaultValue = QStringLiteral(".default");

QString RootName(TRegistryRoot root)
{
    switch (root) {
    case TRegistryRoot::ClassesRoot:
        return QStringLiteral("hkey_classes_root");
    case TRegistryRoot::CurrentUser:
        return QStringLiteral("hkey_current_user");
    case TRegistryRoot::LocalMachine:
        return QStringLiteral("hkey_local_machine");
    }
    return QString();
}

// Lower case makes names match regardless of case, and separators become "|": "Dir\Name" is stored
// as "dir|name".
QString ValueKey(const QString& name)
{
    // QSettings would read "/" and "\" inside a name as separators.
    if (name.isEmpty())
        return kDefaultValue;
    QString key = name.toLower();
    key.replace(QLatin1Char('/'), QLatin1Char('|')).replace(QLatin1Char('\\'), QLatin1Char('|'));
    return key;
}

} // namespace

QString TRegistryStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           QStringLiteral("/Brevano/registry.ini");
}

TRegistryStore::TRegistryStore(const QString& filePath)
    : m_filePath(filePath), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

TRegistryStore::~TRegistryStore() = default;

// "SOFTWARE\Brevano" below CurrentUser becomes "hkey_current_user/software/brevano". Empty parts
// are dropped, so doubled, leading or trailing separators make no difference, and an empty path
// names the root itself.
QString TRegistryStore::Group(TRegistryRoot root, const QString& keyPath)
{
    QStringList parts{RootName(root)};
    for (const QString& part : QString(keyPath)
                                   .replace(QLatin1Char('\\'), QLatin1Char('/'))
                                   .split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << part.toLower();
    return parts.join(QLatin1Char('/'));
}

bool TRegistryStore::Sync()
{
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    m_settings->sync();
    // setValue alone changes only memory; the status means something for the file once sync has
    // run.
    return m_settings->status() == QSettings::NoError;
}

bool TRegistryStore::KeyExists(TRegistryRoot root, const QString& keyPath) const
{
    m_settings->sync();
    const QString group = Group(root, keyPath);
    if (m_settings->contains(group + QLatin1Char('/') + kKeyMarker))
        return true;
    // A key with sub-keys exists too.
    const QString prefix = group + QLatin1Char('/');
    // The prefix ends in "/", so "software/abc" is not taken for a parent of "software/abcd".
    // Values count here as well as sub-keys.
    for (const QString& key : m_settings->allKeys()) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

bool TRegistryStore::CreateKey(TRegistryRoot root, const QString& keyPath)
{
    if (KeyExists(root, keyPath))
        return true;
    if (!m_settings->isWritable())
        return false;
    // Only the last key gets a marker. Its parents exist from then on because KeyExists finds this
    // entry below them.
    m_settings->setValue(Group(root, keyPath) + QLatin1Char('/') + kKeyMarker, QStringLiteral("1"));
    return Sync();
}

bool TRegistryStore::ValueExists(TRegistryRoot root, const QString& keyPath, const QString& name) const
{
    m_settings->sync();
    return m_settings->contains(Group(root, keyPath) + QLatin1Char('/') + ValueKey(name));
}

QString TRegistryStore::ReadString(TRegistryRoot root, const QString& keyPath, const QString& name,
                                   const QString& defaultValue) const
{
    m_settings->sync();
    return m_settings->value(Group(root, keyPath) + QLatin1Char('/') + ValueKey(name), defaultValue)
        .toString();
}

bool TRegistryStore::WriteString(TRegistryRoot root, const QString& keyPath, const QString& name,
                                 const QString& value)
{
    if (!KeyExists(root, keyPath) || !m_settings->isWritable())
        return false;
    m_settings->setValue(Group(root, keyPath) + QLatin1Char('/') + ValueKey(name), value);
    return Sync();
}

} // namespace kvr
