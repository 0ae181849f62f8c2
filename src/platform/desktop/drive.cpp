#include "platform/desktop/drive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace kvr {

namespace {

QString ExistingAncestor(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

QByteArray ReadSysFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

} // namespace

TDrive::TDrive(const QString& path, const QString& sysRoot)
    : m_path(ExistingAncestor(path)), m_sysRoot(sysRoot)
{
    const QStorageInfo storage(m_path);
    if (storage.isValid()) {
        m_rootPath = storage.rootPath();
        m_device = QString::fromLocal8Bit(storage.device());
    }
}

bool TDrive::IsRemovableDevice(const QString& sysRoot, const QString& deviceName)
{
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) ||
        deviceName.startsWith(QLatin1Char('.')))
        return false;
    const QString classEntry = sysRoot + QStringLiteral("/class/block/") + deviceName;
    QString disk = deviceName;
    if (QFileInfo::exists(classEntry + QStringLiteral("/partition"))) {
        // The partition's folder lies inside its disk's folder.
        disk = QFileInfo(QFileInfo(classEntry).canonicalFilePath()).dir().dirName();
    }
    if (disk.startsWith(QStringLiteral("sr")))
        return true;
    return ReadSysFile(sysRoot + QStringLiteral("/block/") + disk + QStringLiteral("/removable")) == "1";
}

bool TDrive::IsRemovable() const
{
    if (m_rootPath.startsWith(QStringLiteral("/media/")) ||
        m_rootPath.startsWith(QStringLiteral("/run/media/")))
        return true;
    if (!m_device.startsWith(QStringLiteral("/dev/")))
        return false;
    // "/dev/disk/by-..." names are links to the device node.
    const QString canonical = QFileInfo(m_device).canonicalFilePath();
    const QString name = QFileInfo(canonical.isEmpty() ? m_device : canonical).fileName();
    return IsRemovableDevice(m_sysRoot, name);
}

bool TDrive::IsReady() const
{
    if (m_rootPath.isEmpty())
        return false;
    const QStorageInfo storage(m_rootPath);
    return storage.isValid() && storage.isReady() && QDir(m_rootPath).isReadable();
}

bool TDrive::IsFull() const
{
    return GetFreeSpace() <= 0;
}

qint64 TDrive::GetFreeSpace() const
{
    return Space([](const QStorageInfo& storage) { return storage.bytesAvailable(); });
}

qint64 TDrive::GetTotalSpace() const
{
    return Space([](const QStorageInfo& storage) { return storage.bytesTotal(); });
}

qint64 TDrive::Space(qint64 (*query)(const QStorageInfo&)) const
{
    if (m_rootPath.isEmpty())
        return 0;
    const QStorageInfo storage(m_path);
    const qint64 bytes = storage.isValid() ? query(storage) : -1;
    return bytes < 0 ? 0 : bytes;
}

} // namespace kvr
