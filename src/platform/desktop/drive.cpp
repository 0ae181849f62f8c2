/*
 * Finds the drive a path lies on and answers questions about it. The constructor settles path,
 * mount point and device once; space, readiness and the removable flag are read anew on each call.
 * The mount table is asked first, and comparing device numbers up the folder tree is the fallback.
 * An empty mount point means an unknown drive, which reports no space and is not ready.
 */
#include "platform/desktop/drive.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace kvr {

namespace {

// Climbs until something exists: if only "/mnt/a" exists, "/mnt/a/b/c" ends there. The root ends
// the climb in any case.
QString ExistingAncestor(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!info.exists() && !info.isRoot() && info.absoluteFilePath() != info.absolutePath())
        info = QFileInfo(info.absolutePath());
    return info.absoluteFilePath();
}

/// The topmost folder above `path` on the same device: the mount point when no mount table names one
/// (inside a chroot whose root is no mount of its own).
QString DeviceTop(const QString& path)
{
    struct stat own
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &own) != 0)
        return QString();
    QDir dir(path);
    QString top = dir.absolutePath();
    while (dir.cdUp()) {
        struct stat parent
        {
        };
        // A parent on another device lies outside this mount, so the last folder reached is the
        // top. A parent that cannot be queried ends the climb too.
        if (::stat(QFile::encodeName(dir.absolutePath()).constData(), &parent) != 0 ||
            parent.st_dev != own.st_dev)
            break;
        top = dir.absolutePath();
        if (dir.isRoot())
            break;
    }
    return top;
}

QByteArray ReadSysFile(const QString& path)
{
    QFile file(path);
    // Trimming removes the trailing newline, so a flag file can be compared with "1"; an
    // unreadable file gives an empty result.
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
    } else {
        // The device stays empty here, so IsRemovable can judge such a drive by its mount path
        // only.
        m_rootPath = DeviceTop(m_path);
    }
}

bool TDrive::IsRemovableDevice(const QString& sysRoot, const QString& deviceName)
{
    // The name becomes part of a path below sysRoot, so it must be a single plain component.
    if (deviceName.isEmpty() || deviceName.contains(QLatin1Char('/')) ||
        deviceName.startsWith(QLatin1Char('.')))
        return false;
    // For "sdb1" the partition file exists and the resolved link ends in "sdb/sdb1", so the flag
    // is read from "block/sdb/removable".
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
    // The closing slash matters: "/media/stick" matches, "/mediathek" does not.
    if (m_rootPath.startsWith(QStringLiteral("/media/")) ||
        m_rootPath.startsWith(QStringLiteral("/run/media/")))
        return true;
    if (!m_device.startsWith(QStringLiteral("/dev/")))
        return false;
    // "/dev/disk/by-..." names are links to the device node.
    const QString canonical = QFileInfo(m_device).canonicalFilePath();
    // The canonical path is empty when the node does not exist; the name is then taken from the
    // device as listed.
    const QString name = QFileInfo(canonical.isEmpty() ? m_device : canonical).fileName();
    return IsRemovableDevice(m_sysRoot, name);
}

bool TDrive::IsReady() const
{
    if (m_rootPath.isEmpty())
        return false;
    struct statvfs fs
    {
    };
    return ::statvfs(QFile::encodeName(m_rootPath).constData(), &fs) == 0 && QDir(m_rootPath).isReadable();
}

bool TDrive::IsFull() const
{
    return GetFreeSpace() <= 0;
}

qint64 TDrive::GetFreeSpace() const
{
    return Space(false);
}

qint64 TDrive::GetTotalSpace() const
{
    return Space(true);
}

qint64 TDrive::Space(bool total) const
{
    struct statvfs fs
    {
    };
    if (m_rootPath.isEmpty() || ::statvfs(QFile::encodeName(m_path).constData(), &fs) != 0)
        return 0;
    // Both block counts are in units of f_frsize, so 1000 blocks of 4096 bytes give 4096000.
    // f_bavail leaves out blocks reserved for privileged users.
    return static_cast<qint64>(total ? fs.f_blocks : fs.f_bavail) * static_cast<qint64>(fs.f_frsize);
}

} // namespace kvr
