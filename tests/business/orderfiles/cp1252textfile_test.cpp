// Writing the lab's text files on a full disk.
#include <QFile>

#include <gtest/gtest.h>

#include "business/orderfiles/cp1252textfile.h"
#include "support/smalldisk.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// Skipped where the small disk cannot be mounted.
TEST(Cp1252TextFile, FullDiskNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
    test::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    const QString path = disk.FilePath(QStringLiteral("order.txt"));
    TCp1252TextFile::WriteBytes(path, "old\r\n");
    // The disk is not filled beforehand: 200 * 1024 = 204800 bytes alone are more than it can
    // take.
    const QString message =
        test::ThrownMessage([&] { TCp1252TextFile::WriteBytes(path, QByteArray(200 * 1024, 'x')); });
    EXPECT_EQ(message, QStringLiteral("Error writing file %1: No space left on device").arg(path))
        << message.toStdString();
    // Reading strips the line end, so the surviving "old\r\n" comes back as one entry.
    EXPECT_EQ(TCp1252TextFile::Read(path), QStringList{QStringLiteral("old")});
}

} // namespace
} // namespace kvr
