/*
 * Checks how TDrive tells removable devices from fixed ones and how it finds the mount point and
 * space behind a folder. The removable check takes the root of the device tree as an argument, so
 * the first test builds a small tree of files and links in a temp folder and needs no real
 * hardware. The second test asks about the real file system that holds the temp folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/desktop/drive.h"

using namespace kvr;

namespace {

// Makes the parent folders first, since opening a QFile for writing does not create them. A failed
// ASSERT leaves only this helper; the calling test runs on with the failure recorded.
void WriteFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

/// A folder shaped like the kernel's device tree: a fixed disk, a USB stick with a partition, an
/// optical drive and an NVMe disk with a partition.
void MakeSysTree(const QString& sys)
{
    const QString devices = sys + QStringLiteral("/devices/pci");
    WriteFile(devices + QStringLiteral("/sda/removable"), "0\n");
    WriteFile(devices + QStringLiteral("/sdb/removable"), "1\n");
    // The partition gets no "removable" file of its own; only the disk folder above it has one.
    WriteFile(devices + QStringLiteral("/sdb/sdb1/partition"), "1\n");
    WriteFile(devices + QStringLiteral("/sr0/removable"), "1\n");
    WriteFile(devices + QStringLiteral("/nvme0n1/removable"), "0\n");
    WriteFile(devices + QStringLiteral("/nvme0n1/nvme0n1p2/partition"), "2\n");
    QDir().mkpath(sys + QStringLiteral("/block"));
    QDir().mkpath(sys + QStringLiteral("/class/block"));
    for (const char* disk : {"sda", "sdb", "sr0", "nvme0n1"}) {
        // Links, as in the kernel's tree: following class/block/sdb1 ends in devices/pci/sdb/sdb1,
        // whose parent is the disk. The block folder lists whole disks only, class/block lists
        // partitions too.
        QFile::link(devices + QLatin1Char('/') + QLatin1String(disk),
                    sys + QStringLiteral("/block/") + QLatin1String(disk));
        QFile::link(devices + QLatin1Char('/') + QLatin1String(disk),
                    sys + QStringLiteral("/class/block/") + QLatin1String(disk));
    }
    QFile::link(devices + QStringLiteral("/sdb/sdb1"), sys + QStringLiteral("/class/block/sdb1"));
    QFile::link(devices + QStringLiteral("/nvme0n1/nvme0n1p2"),
                sys + QStringLiteral("/class/block/nvme0n1p2"));
}

} // namespace

TEST(Drive, RemovableDevicesAnswerForTheirPartitions)
{
    QTemporaryDir dir;
    const QString sys = dir.filePath(QStringLiteral("sys"));
    MakeSysTree(sys);
    struct Case
    {
        const char* device;
        bool removable;
    };
    // sdb1 is true through its disk sdb, which holds 1; nvme0n1p2 is false through nvme0n1, which
    // holds 0. Unknown and empty names are false, and so is a name with a path step in it.
    const Case cases[] = {
        {"sda", false},       {"sdb", true},      {"sdb1", true}, {"sr0", true},
        {"nvme0n1p2", false}, {"unknown", false}, {"", false},    {"../sdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDrive::IsRemovableDevice(sys, QString::fromLatin1(c.device)), c.removable) << c.device;
}

TEST(Drive, TheDriveOfAFolderIsItsMountPoint)
{
    QTemporaryDir dir;
    const TDrive drive(dir.path());
    EXPECT_FALSE(drive.RootPath().isEmpty());
    EXPECT_TRUE(dir.path().startsWith(drive.RootPath()));
    EXPECT_TRUE(drive.IsReady());
    EXPECT_FALSE(drive.IsFull());
    EXPECT_GT(drive.GetFreeSpace(), 0);
    EXPECT_GE(drive.GetTotalSpace(), drive.GetFreeSpace());

    // A path that does not exist yet belongs to the drive of its nearest existing folder.
    const TDrive future(dir.filePath(QStringLiteral("not/yet/there")));
    EXPECT_EQ(future.RootPath(), drive.RootPath());
    EXPECT_EQ(future.GetFreeSpace() > 0, true);
}
