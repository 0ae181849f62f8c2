// Clearing away the temporary files of interrupted saves at start.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/scopedlog.h"
#include "system/saveleftovers.h"

namespace kvr {
namespace {

TEST(SaveLeftovers, OnlyTheNamesTheSavesGive)
{
    // A leftover is a name ending in .zip, .xml or .txt in either case, followed by a dot and
    // exactly six letters or digits, or it is .copy- or .kvrunzip- with such six characters. vRmaF
    // has five, vRmaFy1 seven and vRm-Fy a dash. In ".zip.abcdef" nothing stands before the
    // ending.
    const struct
    {
        const char* name;
        bool leftover;
    } cases[] = {
        {"user.zip.vRmaFy", true}, {"auftrag.xml.a1B2c3", true}, {"order.TXT.AbCdEf", true},
        {".copy-Xy12Zq", true},    {".kvrunzip-000aaa", true},   {"user.zip", false},
        {"user.zip.vRmaF", false}, {"user.zip.vRmaFy1", false},  {"user.zip.vRm-Fy", false},
        {"archive.backup", false}, {"photo.jpg.abcdef", false},  {".zip.abcdef", false},
        {"copy-Xy12Zq", false},    {".copy-Xy12Zq.jpg", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSaveLeftovers::IsLeftoverName(QString::fromLatin1(c.name)), c.leftover) << c.name;
}

TEST(SaveLeftovers, RemovesOnlyOldRegularFilesOfThatName)
{
    const test::ScopedLog log;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime start = QDateTime::currentDateTime();
    // The lambda has to return void, since a failing ASSERT_TRUE leaves it with a plain return.
    const auto make = [&](const QString& name, const QDateTime& modified) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.flush(); // the time set below must not be overwritten by a later write
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    };
    make(QStringLiteral("user.zip.vRmaFy"), start.addSecs(-60));
    make(QStringLiteral(".copy-Xy12Zq"), start.addSecs(-60));
    make(QStringLiteral("home.zip.Ab12Cd"), start.addSecs(60)); // a save of a program started later
    make(QStringLiteral("user.zip"), start.addSecs(-60));
    // Both this folder and the link below bear a matching name, with six letters after .zip, but
    // neither is a regular file, so both must stay.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dir.zip.qwerty")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("user.zip")),
                            dir.filePath(QStringLiteral("link.zip.zxcvbn"))));

    QStringList removed = TSaveLeftovers::RemoveIn(dir.path(), start);
    // Sorting makes the comparison independent of the order in which the folder is read.
    removed.sort();
    EXPECT_EQ(removed, (QStringList{QStringLiteral(".copy-Xy12Zq"), QStringLiteral("user.zip.vRmaFy")}));
    // Without QDir::Hidden, a .copy- file that was wrongly kept would not show up here.
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("dir.zip.qwerty"), QStringLiteral("home.zip.Ab12Cd"),
                                 QStringLiteral("link.zip.zxcvbn"), QStringLiteral("user.zip")}));
    // The log has to give the full path of what was deleted, not just the name.
    EXPECT_TRUE(log.Text().contains(dir.filePath(QStringLiteral("user.zip.vRmaFy"))));
}

} // namespace
} // namespace kvr
