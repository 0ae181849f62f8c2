#pragma once

// What the program asks about the drive a path lies on.

#include <QString>

namespace kvr {

/// A drive is the mount point that holds a path (where no mount table lists one, as inside a chroot,
/// the topmost folder on the path's device). Answers whether it is removable (USB stick, card,
/// optical disc), ready, full, and how much space is free for the user.
class TDrive
{
public:
    /// The drive of `path` (a file or folder; a missing path counts by its nearest existing parent).
    /// `sysRoot` is where the kernel's device facts are read ("/sys"; tests give a folder of their own).
    explicit TDrive(const QString& path, const QString& sysRoot = QStringLiteral("/sys"));

    /// The mount point, as messages show the drive; empty when the path's drive is unknown.
    const QString& RootPath() const { return m_rootPath; }
    /// The mounted device ("/dev/sdb1"); empty when unknown.
    const QString& Device() const { return m_device; }

    /// The device is removable media or an optical drive, or the drive is mounted below /media or
    /// /run/media.
    bool IsRemovable() const;
    /// The drive is mounted (its file system answers) and its root can be listed.
    bool IsReady() const;
    /// No free space, or the free space cannot be determined.
    bool IsFull() const;
    /// Bytes available to the user; 0 when it cannot be determined.
    qint64 GetFreeSpace() const;
    /// Size of the drive in bytes; 0 when unknown.
    qint64 GetTotalSpace() const;

    /// The removable flag of a block device name ("sdb1", "sr0", "nvme0n1p2") as the kernel reports it
    /// below `sysRoot`; a partition answers for its disk.
    static bool IsRemovableDevice(const QString& sysRoot, const QString& deviceName);

private:
    /// The drive's size (`total`) or the bytes available to the user; 0 when it cannot be determined.
    qint64 Space(bool total) const;

    QString m_path;
    QString m_sysRoot;
    QString m_rootPath;
    QString m_device;
};

} // namespace kvr
