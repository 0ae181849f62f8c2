// The libisoburn writer on a stdio: pseudo-drive (a file in a temp folder): sessions appended on top
// of each other, read back by xorriso with their folders and Joliet names.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/disc/isodiscburner.h"

namespace kvr {
namespace {

// Runs xorriso as an independent reader, so the burner's own view of the disc is not what gets
// checked. Answers standard output only; the error output is shown when the exit code is not 0.
// The program must be on the search path.
QString Xorriso(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xorriso"), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// A pseudo-drive in a temp folder with files to write onto it.
class IsoDiscBurnerTest : public ::testing::Test
{
protected:
    // Only names the image file and does not create it; one test relies on it staying absent while
    // no drive is selected.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_image = m_dir.filePath(QStringLiteral("disc.iso"));
        m_address = QStringLiteral("stdio:") + m_image;
    }

    // The file closes when the function returns, so its content is complete before a burner reads
    // it.
    QString MakeFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    /// Writes one session holding `files` (source, name on the disc) in `folder`; answers the error.
    static QString WriteSession(IDiscBurner& burner, const QString& folder,
                                const QList<std::pair<QString, QString>>& files, bool testWrite = false)
    {
        // The order matters: the layout is cleared so nothing from an earlier call is left in it,
        // then filled, then prepared, and only then written.
        burner.ClearLayout();
        for (const auto& [source, name] : files)
            burner.InsertFile(folder, source, name);
        TDiscWriteOptions options;
        options.TestWrite = testWrite;
        // The prepared size in blocks is known before writing, so it can be held against the free
        // space first.
        const std::int64_t blocks = burner.PrepareImage(options);
        EXPECT_GT(blocks, 0);
        EXPECT_LE(blocks, burner.FreeBlocks());
        // A write that does not start answers with the burner's messages, so callers can compare
        // one string with the empty one for both kinds of failure.
        if (!burner.StartWrite())
            return burner.TakeMessages().join(QLatin1Char('\n'));
        QString error;
        // The write goes on after StartWrite() returns; its end is polled every 20 ms, and the
        // error text is filled in by the same call.
        while (!burner.WriteFinished(error))
            QThread::msleep(20);
        // The count has to match the prepared blocks exactly, in a test write as well.
        EXPECT_EQ(burner.BytesWritten(), blocks * IDiscBurner::BlockSize);
        return error;
    }

    QTemporaryDir m_dir;
    QString m_image;
    QString m_address;
};

TEST_F(IsoDiscBurnerTest, TwoSessionsKeepTheFirstFolderAndAddTheSecondWithJolietNames)
{
    TIsoDiscBurner burner({m_address});
    // Setup runs in steps: initialize, select, load, wait until ready. The disc's state is read
    // only after that.
    ASSERT_TRUE(burner.Initialize());
    ASSERT_TRUE(burner.SelectDevice(m_address));
    EXPECT_EQ(burner.DeviceName(), m_address);
    EXPECT_TRUE(burner.IsWritingDevice());
    ASSERT_TRUE(burner.LoadMedium());
    ASSERT_TRUE(burner.TestUnitReady(5000));
    // 0 means no session yet, a blank disc; after the first write the same field reads 1.
    EXPECT_EQ(burner.DiscInfo().LastSession, 0);
    EXPECT_GT(burner.FreeBlocks(), 0);

    const QString a = MakeFile(QStringLiteral("a.jpg"), QByteArray(5000, 'a'));
    const QString b = MakeFile(QStringLiteral("b.jpg"), QByteArray(7000, 'b'));
    // 39 characters with spaces and an "ß", so both length and non-ASCII letters are tested in
    // each name tree.
    const QString longName = QStringLiteral("1-Urlaub am Gardasee mit Großeltern.jpg");
    EXPECT_EQ(
        WriteSession(burner, QStringLiteral("123456"), {{a, longName}, {b, QStringLiteral("auftrag.kvr")}}),
        QString());
    // Ejecting and loading again makes the next checks work from the disc as written.
    burner.Eject();

    ASSERT_TRUE(burner.LoadMedium());
    ASSERT_TRUE(burner.TestUnitReady(5000));
    EXPECT_EQ(burner.DiscInfo().LastSession, 1);
    burner.ClearLayout();
    // Clearing the layout drops pending files but not what is already on the disc, so the folder
    // of the first session is still listed.
    EXPECT_EQ(burner.RootFolders(), QStringList{QStringLiteral("123456")});
    EXPECT_EQ(
        WriteSession(burner, QStringLiteral("123456.01"), {{b, QStringLiteral("2-b.jpg")}}).toStdString(),
        "");
    burner.Eject();

    // Reading the image gives the newest session's tree. Finding /123456 in it shows that the
    // second session carried the first one's folder over.
    const QString rockRidge =
        Xorriso({QStringLiteral("-indev"), QStringLiteral("stdio:") + m_image, QStringLiteral("-lsl"),
                 QStringLiteral("/123456"), QStringLiteral("/123456.01")});
    EXPECT_TRUE(rockRidge.contains(longName)) << rockRidge.toStdString();
    EXPECT_TRUE(rockRidge.contains(QStringLiteral("auftrag.kvr")));
    EXPECT_TRUE(rockRidge.contains(QStringLiteral("2-b.jpg")));
    // The lab reads the discs on Windows: the Joliet tree carries the same names.
    const QString joliet =
        Xorriso({QStringLiteral("-rockridge"), QStringLiteral("off"), QStringLiteral("-joliet"),
                 QStringLiteral("on"), QStringLiteral("-indev"), QStringLiteral("stdio:") + m_image,
                 QStringLiteral("-ls"), QStringLiteral("/"), QStringLiteral("/123456")});
    // xorriso puts names in quotes when listing, hence the quotes in the search text. The switches
    // for Rock Ridge and Joliet stand before -indev because they govern how the image is loaded.
    EXPECT_TRUE(joliet.contains(QStringLiteral("'123456.01'"))) << joliet.toStdString();
    EXPECT_TRUE(joliet.contains(longName)) << joliet.toStdString();
    const QString toc =
        Xorriso({QStringLiteral("-indev"), QStringLiteral("stdio:") + m_image, QStringLiteral("-toc")});
    // One line per session in the table of contents; 1 would mean that the second write had
    // replaced the first.
    EXPECT_EQ(toc.count(QStringLiteral("ISO session")), 2) << toc.toStdString();
}

TEST_F(IsoDiscBurnerTest, TestWriteLeavesTheDiscBlank)
{
    TIsoDiscBurner burner({m_address});
    ASSERT_TRUE(burner.Initialize());
    ASSERT_TRUE(burner.SelectDevice(m_address));
    ASSERT_TRUE(burner.TestUnitReady(5000));
    const QString a = MakeFile(QStringLiteral("a.jpg"), QByteArray(5000, 'a'));
    EXPECT_EQ(
        WriteSession(burner, QStringLiteral("123456"), {{a, QStringLiteral("1-a.jpg")}}, true).toStdString(),
        "");
    // Waits for the drive again, so the session number below reflects the state after the test
    // write.
    ASSERT_TRUE(burner.TestUnitReady(5000));
    EXPECT_EQ(burner.DiscInfo().LastSession, 0);
    burner.ClearLayout();
    EXPECT_TRUE(burner.RootFolders().isEmpty());
}

TEST_F(IsoDiscBurnerTest, WithoutASelectedDriveNothingMoves)
{
    TIsoDiscBurner burner({m_address});
    ASSERT_TRUE(burner.Initialize());
    // Initializing does not pick a drive, even when the list holds just one.
    EXPECT_EQ(burner.DeviceName(), QString());
    EXPECT_FALSE(burner.IsWritingDevice());
    // Must simply return when no drive is selected.
    burner.Eject();
    EXPECT_FALSE(burner.LoadMedium());
    EXPECT_FALSE(burner.TestUnitReady(0));
    EXPECT_EQ(burner.FreeBlocks(), 0);
    // This address is not in the list given to the constructor, and its folder does not exist
    // either.
    EXPECT_FALSE(burner.SelectDevice(QStringLiteral("stdio:/nowhere/else")));
    // The calls above report a missing drive through false, 0 or an empty name; this one throws.
    EXPECT_THROW(burner.ClearLayout(), std::exception);
    EXPECT_FALSE(QFile::exists(m_image));
}

TEST_F(IsoDiscBurnerTest, ABurnerAfterAnotherSetsTheLibrariesUpAgain)
{
    // The first burner is destroyed at the end of its round, so the second round shows that its
    // teardown leaves the libraries ready for a new Initialize().
    for (int round = 0; round < 2; ++round) {
        TIsoDiscBurner burner({m_address});
        ASSERT_TRUE(burner.Initialize());
        ASSERT_TRUE(burner.SelectDevice(m_address));
        ASSERT_TRUE(burner.TestUnitReady(5000));
        EXPECT_TRUE(burner.Version().startsWith(QStringLiteral("libisoburn 1.")));
    }
}

} // namespace
} // namespace kvr
