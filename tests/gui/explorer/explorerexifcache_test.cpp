/*
 * Checks the parsing of EXIF date texts and the cache that keeps one capture time per file. The
 * cache gets its texts through a reader function, which lets the test count the reads while real
 * JPEG files are still parsed. GetItem with false only looks up, with true it reads and stores on
 * a miss. A file without a usable date gets an entry as well, holding an invalid time.
 */
#include "gui/explorer/explorerexifcache.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "support/exifjpeg.h"
#include "support/scopedlog.h"

namespace kvr {
namespace {

struct DateCase
{
    const char* text;
    bool parses;
    // Compared only when `parses` is set; the failing cases leave it empty.
    QDateTime expected;
    /// The end of the warning line when one is logged, else nullptr.
    const char* warning;
};

class ParseExifDateTest : public ::testing::TestWithParam<DateCase>
{
};

TEST_P(ParseExifDateTest, ReadsTheStoredFormOrSaysWhy)
{
    const DateCase& c = GetParam();
    // Made before the call so that it catches the warning, and anew for each case so that no
    // earlier text is found.
    test::ScopedLog log;
    QDateTime value;
    EXPECT_EQ(TExplorerExifCache::ParseExifDate(QString::fromLatin1(c.text), value), c.parses) << c.text;
    if (c.parses) {
        EXPECT_EQ(value, c.expected) << c.text;
    }
    if (c.warning) {
        EXPECT_TRUE(
            log.Text().contains(QStringLiteral("Troubles parsing exif date field %1: %2")
                                    .arg(QString::fromLatin1(c.text), QString::fromLatin1(c.warning))))
            << log.Text().toStdString();
    } else {
        // Silence is part of the contract: a rejected text without a listed warning must not log
        // one either.
        EXPECT_FALSE(log.Text().contains(QStringLiteral("Troubles parsing"))) << log.Text().toStdString();
    }
}

// The second case shows that two blanks between date and time are accepted. A date without a time
// has only the parts 0 to 2, so asking for part 3 fails and is logged. A two-digit year, a missing
// day and an empty text are refused without a warning. Month 0 and hour 25 are numbers, but fail
// when the date or time is put together.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseExifDateTest,
    ::testing::Values(
        DateCase{"2024:05:06 07:08:09", true, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), nullptr},
        DateCase{"1999:12:31  23:59:58", true, QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)), nullptr},
        DateCase{"2024:05:06", false, {}, "List index out of bounds (3)"},
        DateCase{"24:05:06 07:08:09", false, {}, nullptr}, DateCase{"2024:05", false, {}, nullptr},
        DateCase{"", false, {}, nullptr},
        DateCase{"2024:xx:06 07:08:09", false, {}, "'xx' is not a valid integer value"},
        DateCase{"0000:00:00 00:00:00", false, {}, "Invalid argument to date encode"},
        DateCase{"2024:05:06 25:08:09", false, {}, "Invalid argument to time encode"}));

// The EXIF segment goes right behind the start marker, which has to stay first in a JPEG.
// ReadDateTimeOriginal finds the text there.
QByteArray JpegWithCaptureTime(const QByteArray& text)
{
    test::TExifBuilder exif;
    exif.AddAscii(test::TExifBuilder::ExifIfd, 0x9003, text);
    return test::InsertAfterSoi(test::EncodeJpeg(test::QuadrantImage(64, 48)), exif.Segment());
}

void Write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

TEST(ExplorerExifCacheTest, ReadsTheCaptureTimeOfRealFilesOnceAndKeepsNoneForTheOthers)
{
    test::ScopedLog log;
    QTemporaryDir dir;
    const QString dated = dir.filePath(QStringLiteral("dated.jpg"));
    const QString plain = dir.filePath(QStringLiteral("plain.jpg"));
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    Write(dated, JpegWithCaptureTime("2021:03:04 05:06:07"));
    Write(plain, test::EncodeJpeg(test::QuadrantImage(64, 48)));

    int reads = 0;
    // Counts each call and passes it on to the real reader.
    TExplorerExifCache cache([&reads](const QString& path, QString& text) {
        ++reads;
        return TExplorerExifCache::ReadDateTimeOriginal(path, text);
    });
    // Nothing has been read yet, and false forbids reading, so there is no entry to return.
    EXPECT_EQ(cache.GetItem(dated, false), nullptr);
    EXPECT_EQ(cache.GetItem(dated, true)->DateTimeOriginal, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_FALSE(cache.GetItem(plain, true)->DateTimeOriginal.isValid());
    EXPECT_FALSE(cache.GetItem(missing, true)->DateTimeOriginal.isValid());
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Cannot open %1").arg(missing)))
        << log.Text().toStdString();

    // A failed file is stored too, so nothing is read a second time.
    cache.GetItem(dated, true);
    cache.GetItem(missing, true);
    // Five calls asked for reading, but dated and missing were repeats: three files, three reads.
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(cache.Count(), 3);
    cache.Clear();
    EXPECT_EQ(cache.GetItem(dated, false), nullptr);
}

} // namespace
} // namespace kvr
