/*
 * Parses one server listing that mixes Unix and DOS style lines and compares the entries, in
 * order, by name, size and folder flag.
 */
#include <iterator>

#include <gtest/gtest.h>

#include "platform/net/ftplisting.h"

using namespace kvr;

TEST(FtpListingTest, ReadsUnixAndDosLines)
{
    // Nine lines give six entries: the total, the "." folder and the stray text are dropped. Names
    // keep their spaces, a link loses its target, and the leer.dsc line has one column fewer
    // before its size.
    const QString text =
        QStringLiteral("total 12\r\n"
                       "-rw-r--r--   1 owner    group     1234567 Jan 05 12:00 1-Bild 01.jpg\r\n"
                       "drwxr-xr-x   2 owner    group        4096 Dec 31  2023 Ordner\r\n"
                       "lrwxrwxrwx   1 owner    group           7 Feb  1 08:15 link -> target\r\n"
                       "-rw-r--r--   1 ftp         0 Feb  1 08:15 leer.dsc\r\n"
                       "drwxr-xr-x   2 owner    group        4096 Dec 31  2023 .\r\n"
                       "01-31-24  09:15PM       <DIR>          Windows Ordner\r\n"
                       "01-31-24  09:16PM             98765432 4711.tmp\r\n"
                       "not a listing line\r\n");
    const QList<TFtpEntry> entries = TFtpListing::Parse(text);
    struct Expected
    {
        const char* name;
        qint64 size;
        bool isDir;
    };
    // A DOS folder line carries no size, hence -1; a Unix folder keeps the 4096 it shows.
    const Expected expected[] = {
        {"1-Bild 01.jpg", 1234567, false},
        {"Ordner", 4096, true},
        {"link", 7, false},
        {"leer.dsc", 0, false},
        {"Windows Ordner", -1, true},
        {"4711.tmp", 98765432, false},
    };
    // Stops here on a wrong count, so the loop cannot read past the end of expected.
    ASSERT_EQ(entries.size(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name.toStdString(), expected[i].name);
        EXPECT_EQ(entries[i].size, expected[i].size) << expected[i].name;
        EXPECT_EQ(entries[i].isDir, expected[i].isDir) << expected[i].name;
    }
}
