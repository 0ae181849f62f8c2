// Moving and changing the working folder: the checks before, the complete copy, and that a failed or
// cancelled move leaves the old folder complete and in use.
#include "settings/application/applicationworkingdirectorychanger.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/core/settingsarchive.h"
#include "settings/plugins/pluginconcreteusersettings.h"
#include "settings/user/usersettings.h"
#include "support/smalldisk.h"
#include "support/usersettingsfixture.h"
#include "system/exception.h"

namespace kvr {
namespace {

using E = TApplicationWorkingDirectoryChangeError;

/// Every file below `folder` (relative name → content).
QMap<QString, QByteArray> Tree(const QString& folder)
{
    // The map is sorted by name, so two trees can be compared directly. Folders without files do
    // not appear, and a missing folder gives an empty map.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile file(it.filePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        files.insert(QDir(folder).relativeFilePath(it.filePath()), file.readAll());
    }
    return files;
}

void Write(const QString& path, const QByteArray& content)
{
    // Creates the missing parent folders first, since opening a file for writing does not.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

/// A program folder with the plugin "pa", and a working folder "old" holding saved carts, temp and
/// update files and the plugin's data; the user settings point at "old".
class WorkingDirectoryChangerTest : public test::UserSettingsTestBase
{
protected:
    void SetUp() override
    {
        UserSettingsTestBase::SetUp();
        ASSERT_TRUE(m_root.isValid());
        WriteHomeArchive(DefaultXml());
        m_settings.Load();
        // Changed in memory only. Tests that check the stored pattern after a failure call Save
        // first.
        m_settings.WorkingDirectory().SetPattern(Old());
        const QString plugin = AppDir() + QStringLiteral("/plugins/pa");
        ASSERT_TRUE(QDir().mkpath(plugin));
        // The plugin folder gets a library and a system.zip whose id is the folder's own name
        // "pa". The tests later look up the plugin's user settings under this id.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_TEST_PLUGIN_BIN "/buildplugin.so"),
                                plugin + QStringLiteral("/pa.so")));
        TSettingsArchive::WriteEntry(plugin + QStringLiteral("/system.zip"), QStringLiteral("system.xml"),
                                     "<system version=\"1\"><id>pa</id><name>A</name><description/></system>",
                                     TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                     TSettingsArchive::WriteMode::NewArchive);
    }

    QString AppDir() const { return m_root.filePath(QStringLiteral("app")); }
    QString Old() const { return m_root.filePath(QStringLiteral("old")); }
    QString New() const { return m_root.filePath(QStringLiteral("new")); }

    /// `count` saved files in ten folders, a temp and an update file and `pluginCount` plugin files.
    void FillOld(int count, int pluginCount = 5, int size = 300)
    {
        // Spreads the files over cart0 to cart9 and ends each one with its own number, so that
        // contents mixed up between two files would be noticed. File 12 goes to cart2 and holds
        // `size` times the letter m, then "12".
        for (int i = 0; i < count; ++i)
            Write(Old() + QStringLiteral("/save/cart%1/file%2.xml").arg(i % 10).arg(i),
                  QByteArray(size, char('a' + i % 26)) + QByteArray::number(i));
        for (int i = 0; i < pluginCount; ++i)
            Write(Old() + QStringLiteral("/plugins/pa/save/p%1.dat").arg(i), QByteArray::number(i * 7));
        Write(Old() + QStringLiteral("/temp/work.jpg"), "temp");
        Write(Old() + QStringLiteral("/update/setup.bin"), "update");
    }

    TWorkingDirectoryUserSettings Pattern(const QString& folder) const
    {
        TWorkingDirectoryUserSettings pattern;
        pattern.SetPattern(folder);
        return pattern;
    }

    // The changer works on m_settings itself, so a switch or its reversal can be seen there after
    // Execute.
    TApplicationWorkingDirectoryChanger Changer()
    {
        return TApplicationWorkingDirectoryChanger(m_settings, AppDir());
    }

    QString StoredPattern() const
    {
        // Loads into a fresh object, so the result is what the archive holds and not what
        // m_settings has in memory.
        TUserSettings stored;
        stored.Load();
        return stored.WorkingDirectory().Pattern();
    }

    /// The old folder is complete, the settings (also on disk) still use it, and nothing of the
    /// copy is left at the new place.
    void ExpectOldInUse(const QMap<QString, QByteArray>& before)
    {
        EXPECT_EQ(Tree(Old()), before);
        EXPECT_EQ(m_settings.WorkingDirectory().Pattern(), Old());
        EXPECT_EQ(StoredPattern(), Old());
        // The switch gives the plugin a setting of its own, so after a failure that entry has to
        // be gone as well.
        EXPECT_EQ(m_settings.Plugins().FindPluginSetting(QStringLiteral("pa")), nullptr);
        EXPECT_TRUE(Tree(New()).isEmpty()) << Tree(New()).keys().join(QLatin1Char(' ')).toStdString();
    }

    QTemporaryDir m_root;
    TUserSettings m_settings;
};

TEST_F(WorkingDirectoryChangerTest, ValidateRefusesInTheirOrder)
{
    // Used below in upper case and without its last character, to show that the comparison with
    // the home folder ignores case.
    const QString home = TWorkingDirectoryUserSettings(2).GetDirectory();
    const struct
    {
        const char* name;
        bool move;
        bool oldExists;
        QString target;
        E expected;
    } cases[] = {
        {"the current folder", true, true, Old() + QStringLiteral("/"), E::ceDirectoryNotChanged},
        {"the home folder in other case", false, true, home.toUpper().chopped(1),
         E::ceCustomDirectoryWithSystemName},
        {"inside the current one", false, true, Old() + QStringLiteral("/inner"),
         E::ceDirectoryUnderExisting},
        {"a moved folder that is missing", true, false, New(), E::ceDirectorySourceNotExists},
        {"a changed folder that is missing", false, false, New(), E::ceNone},
        {"below a file", false, true, m_root.filePath(QStringLiteral("file/sub")),
         E::ceDirectoryErrorCreating},
        // Only a prefix counts as inside: the current folder's text inside another path does not.
        {"containing the current path", false, true, m_root.filePath(QStringLiteral("mnt")) + Old(),
         E::ceNone},
    };
    // A regular file where a parent folder would be needed makes "file/sub" impossible to create.
    Write(m_root.filePath(QStringLiteral("file")), "x");
    for (const auto& c : cases) {
        // Each case sets up the old folder anew, because an earlier one may have removed it.
        if (c.oldExists)
            ASSERT_TRUE(QDir().mkpath(Old()));
        else
            QDir(Old()).removeRecursively();
        TApplicationWorkingDirectoryChanger changer = Changer();
        EXPECT_EQ(changer.Prepare(c.move, Pattern(c.target)), c.expected == E::ceNone) << c.name;
        EXPECT_EQ(changer.Error(), c.expected) << c.name;
        // Prepare creates an accepted target and must leave no folder behind for a refused one.
        // The first case is left out because its target is the old folder, which exists anyway.
        if (c.target != Old() + QStringLiteral("/")) {
            EXPECT_EQ(QFileInfo(c.target).isDir(), c.expected == E::ceNone) << c.name;
        }
    }
}

TEST_F(WorkingDirectoryChangerTest, MoveCopiesEverythingSwitchesAndRemovesTheOldFolder)
{
    FillOld(300);
    QMap<QString, QByteArray> expected;
    // Temp and update files are not taken along, so 305 of the 307 files are expected at the new
    // place.
    for (auto [name, content] : Tree(Old()).asKeyValueRange())
        if (!name.startsWith(QStringLiteral("temp/")) && !name.startsWith(QStringLiteral("update/")))
            expected.insert(name, content);
    int lastPercent = 0;
    int reports = 0;
    TApplicationWorkingDirectoryChanger changer = Changer();
    changer.SetOnProgress([&](int percent) {
        // The percentage may stand still between two files but must not go back.
        EXPECT_GE(percent, lastPercent);
        lastPercent = percent;
        ++reports;
    });
    bool savedAfterCopy = false;
    // The callback runs after the copy and before the old folder is removed: the new tree is
    // complete while the old one still has all its files, the two untaken ones included. The
    // settings are already switched, so Save stores the new folder.
    ASSERT_TRUE(changer.Execute(true, Pattern(New()), [&] {
        savedAfterCopy = Tree(New()) == expected && Tree(Old()).size() == expected.size() + 2;
        m_settings.Save();
    }));

    EXPECT_TRUE(savedAfterCopy);
    EXPECT_EQ(Tree(New()), expected);
    EXPECT_FALSE(QFileInfo::exists(Old()));
    // One report for each copied file: 300 carts and 5 plugin files.
    EXPECT_EQ(reports, 305);
    EXPECT_EQ(lastPercent, 100);
    EXPECT_EQ(m_settings.WorkingDirectory().Pattern(), New());
    EXPECT_EQ(StoredPattern(), New());
    const TPluginConcreteUserSettings* plugin = m_settings.Plugins().FindPluginSetting(QStringLiteral("pa"));
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->WorkingDirectory.Pattern(), New() + QStringLiteral("/plugins/pa"));
}

TEST_F(WorkingDirectoryChangerTest, MoveKeepsAFileThatStoodAtTheTarget)
{
    FillOld(3, 0);
    // Has the same relative name as the first file that FillOld creates, so the move meets an
    // occupied place.
    Write(New() + QStringLiteral("/save/cart0/file0.xml"), "mine");
    Write(Old() + QStringLiteral("/notes.txt"), "left");
    TApplicationWorkingDirectoryChanger changer = Changer();
    ASSERT_TRUE(changer.Execute(true, Pattern(New())));
    // The file found at the target is kept under an added suffix .kvrprev, and the moved file
    // takes the name.
    EXPECT_EQ(Tree(New()).value(QStringLiteral("save/cart0/file0.xml.kvrprev")), QByteArray("mine"));
    EXPECT_NE(Tree(New()).value(QStringLiteral("save/cart0/file0.xml")), QByteArray("mine"));
    // A file the move does not take keeps the old folder.
    EXPECT_EQ(Tree(Old()).keys(), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(WorkingDirectoryChangerTest, ChangeOnlyCreatesTheFolderAndRepointsThePlugins)
{
    FillOld(4);
    const QMap<QString, QByteArray> before = Tree(Old());
    TApplicationWorkingDirectoryChanger changer = Changer();
    // With `move` false nothing is copied or deleted. The folder is created and the settings and
    // plugin paths point to it.
    ASSERT_TRUE(changer.Execute(false, Pattern(New())));
    EXPECT_EQ(Tree(Old()), before);
    EXPECT_TRUE(QFileInfo(New()).isDir());
    EXPECT_TRUE(Tree(New()).isEmpty());
    EXPECT_EQ(m_settings.WorkingDirectory().Pattern(), New());
    EXPECT_EQ(m_settings.Plugins().GetPluginSetting(QStringLiteral("pa")).WorkingDirectory.Pattern(),
              New() + QStringLiteral("/plugins/pa"));
}

TEST_F(WorkingDirectoryChangerTest, CancelledHalfwayLeavesTheOldFolderInUse)
{
    FillOld(300);
    // Puts the old pattern on disk, which ExpectOldInUse reads back.
    m_settings.Save();
    const QMap<QString, QByteArray> before = Tree(Old());
    std::atomic<bool> cancel{false};
    TApplicationWorkingDirectoryChanger changer = Changer();
    changer.SetCancel(&cancel);
    changer.SetOnProgress([&](int percent) {
        // Cancelling at 50 percent means that about half of the files are already at the new place
        // and have to be removed again.
        if (percent >= 50)
            cancel = true;
    });
    bool committed = false;
    // A cancel leaves Execute as SilentAbort, and the commit callback is not reached, so the new
    // folder is not saved.
    EXPECT_THROW(changer.Execute(true, Pattern(New()), [&] { committed = true; }), SilentAbort);
    EXPECT_FALSE(committed);
    ExpectOldInUse(before);
}

TEST_F(WorkingDirectoryChangerTest, FailedSaveRevertsTheSwitch)
{
    FillOld(20);
    m_settings.Save();
    const QMap<QString, QByteArray> before = Tree(Old());
    TApplicationWorkingDirectoryChanger changer = Changer();
    // The commit fails at the last moment, after the whole copy and the switch. Execute has to
    // take back both before the error reaches the caller.
    EXPECT_THROW(changer.Execute(true, Pattern(New()), [] { throw Exception(QStringLiteral("disk gone")); }),
                 ApplicationException);
    ExpectOldInUse(before);
}

TEST_F(WorkingDirectoryChangerTest, FullTargetDiskLeavesTheOldFolderInUse)
{
    test::TSmallDisk disk;
    // Where the small disk cannot be mounted, the test is skipped with the reason instead of
    // failing.
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    const QString target = disk.FilePath(QStringLiteral("new"));

    // Too much for the disk: refused before anything is copied.
    FillOld(100, 0, 1000);
    m_settings.Save();
    QMap<QString, QByteArray> before = Tree(Old());
    {
        TApplicationWorkingDirectoryChanger changer = Changer();
        // Lack of space found beforehand is a refusal with an error code, not an exception. The
        // target folder is not left behind either.
        EXPECT_FALSE(changer.Execute(true, Pattern(target)));
        EXPECT_EQ(changer.Error(), E::ceNotEnoughSpace);
        EXPECT_EQ(Tree(Old()), before);
        EXPECT_FALSE(QFileInfo::exists(target));
    }

    // Fits, but the disk fills up halfway through the copy.
    QDir(Old()).removeRecursively();
    // About 20 kB in place of 100 kB, so the space check passes and the copy really starts.
    FillOld(20, 0, 1000);
    before = Tree(Old());
    TApplicationWorkingDirectoryChanger changer = Changer();
    changer.SetOnProgress([&](int percent) {
        // The filler is created once; without the second condition each later report would try to
        // fill the disk again.
        if (percent >= 50 && !QFileInfo::exists(disk.FilePath(QStringLiteral("filler"))))
            disk.FillUp();
    });
    // Running out of space during the copy does throw, unlike the refusal above.
    EXPECT_THROW(changer.Execute(true, Pattern(target), [this] { m_settings.Save(); }), ApplicationException);
    EXPECT_EQ(Tree(Old()), before);
    EXPECT_EQ(m_settings.WorkingDirectory().Pattern(), Old());
    // The old pattern on disk comes from the Save before the first attempt.
    EXPECT_EQ(StoredPattern(), Old());
    // Only the filler may remain: no target folder and no partial file. Hidden entries are listed
    // too, so a leftover with a leading dot would be found.
    EXPECT_EQ(
        QDir(disk.FilePath(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("filler")});
}

} // namespace
} // namespace kvr
