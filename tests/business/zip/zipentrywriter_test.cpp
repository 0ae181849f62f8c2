/*
 * Checks that unpacking respects the size an entry declares and the space that is free.
 * WriteLiarZip builds archives whose declared size can differ from the real one, and the results
 * are judged by the extractor's report and by what lies in the target folder. TSafeZipExtractor
 * reports a refusal in its result, whereas TZipUnpacker throws. The test for free space needs a
 * small mounted disk and is skipped where none can be had.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/zip/safezipextractor.h"
#include "business/zip/zipunpacker.h"
#include "support/liarzip.h"
#include "support/smalldisk.h"

namespace kvr {
namespace {

// One MiB, 1048576 bytes, which is far above the 1000 bytes declared by the lying archive.
const QByteArray kZeros(1024 * 1024, '\0');

/// An entry that unpacks to more than it declares is refused by both unpackers, and nothing of it is
/// left behind; an honest entry still unpacks.
TEST(ZipEntrySize, AnEntryUnpackingToMoreThanItDeclaresIsRefusedAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString liar = dir.filePath(QStringLiteral("liar.zip"));
    ASSERT_TRUE(test::WriteLiarZip(liar, QStringLiteral("big.bin"), kZeros, 1000));

    const QString safeTarget = dir.filePath(QStringLiteral("safe"));
    ASSERT_TRUE(QDir().mkpath(safeTarget));
    const TSafeZipExtractor::TResult result = TSafeZipExtractor(safeTarget).Extract(liar);
    EXPECT_EQ(result.written, 0);
    EXPECT_NE(result.errorCode, 0);
    EXPECT_TRUE(QDir(safeTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // This folder is not created beforehand. Listing a missing folder gives an empty list too, so
    // the check holds whether or not the unpacker created it.
    const QString plainTarget = dir.filePath(QStringLiteral("plain"));
    EXPECT_THROW(TZipUnpacker(liar, {}).Extract(plainTarget), TZipUnpackError);
    EXPECT_TRUE(
        QDir(plainTarget).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    const QString honest = dir.filePath(QStringLiteral("honest.zip"));
    // The same content with its true size must unpack, which shows that the refusals above come
    // from the false size.
    ASSERT_TRUE(test::WriteLiarZip(honest, QStringLiteral("big.bin"), kZeros, quint32(kZeros.size())));
    const QString honestTarget = dir.filePath(QStringLiteral("honest"));
    ASSERT_TRUE(QDir().mkpath(honestTarget));
    EXPECT_EQ(TSafeZipExtractor(honestTarget).Extract(honest).written, 1);
    EXPECT_EQ(QFileInfo(honestTarget + QStringLiteral("/big.bin")).size(), kZeros.size());
}

/// An entry whose declared size cannot fit the free space is refused before a byte is written.
TEST(ZipEntrySize, AnEntryLargerThanTheFreeSpaceIsRefusedBeforeWriting)
{
    test::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("zeros.zip"));
    // The declared size is true here, so the refusal can only come from the lack of space. The
    // archive lies in the ordinary temporary folder and takes nothing from the small disk.
    ASSERT_TRUE(test::WriteLiarZip(zip, QStringLiteral("big.bin"), kZeros, quint32(kZeros.size())));
    const QString target = disk.FilePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(target));

    const TSafeZipExtractor::TResult result = TSafeZipExtractor(target).Extract(zip);
    EXPECT_EQ(result.written, 0);
    EXPECT_TRUE(result.errorText.contains(QStringLiteral("do not fit"))) << result.errorText.toStdString();
    EXPECT_TRUE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

} // namespace
} // namespace kvr
