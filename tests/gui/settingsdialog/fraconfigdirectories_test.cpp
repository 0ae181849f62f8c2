// The working-folder page: kinds, the pending-change check, the measured size, and a move through the
// page with its progress bar, one refused and one that fails on a full disk.
#include "gui/settingsdialog/fraconfigdirectories.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "settings/user/usersettings.h"
#include "support/scriptedprompter.h"
#include "support/smalldisk.h"
#include "support/usersettingsfixture.h"

namespace kvr {
namespace {

using Answer = IPrompter::Answer;

// Sizes are cut to whole units, not rounded: 1048575 bytes is one short of a megabyte and gives 0
// MB, and 1610612736 bytes, one and a half gigabytes, gives 1 GB. Exactly 1024 MB is still shown
// in megabytes, and a negative size counts as 0.
TEST(FraConfigDirectoriesFormatSize, ShowsMegabytesUpTo1024AndGigabytesAbove)
{
    const struct
    {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {-1, "0 MB"},         {0, "0 MB"},          {1048575, "0 MB"}, {1073741824, "1024 MB"},
        {1610612736, "1 GB"}, {2147483648, "2 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFraConfigDirectories::FormatSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// Paths are relative, so the lists of two folders can be compared directly. They are sorted
// because the iterator promises no order. A missing folder gives an empty list, and empty
// subfolders do not show up.
QStringList Files(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Creates the parent folders as needed. The file is closed, and its content written out, when the
// function returns.
void Write(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

/// Runs the event loop until `signal` of the page fires (at most a minute).
template <class Signal> bool WaitFor(TFraConfigDirectories& page, Signal signal)
{
    QEventLoop loop;
    bool fired = false;
    QObject::connect(&page, signal, &loop, [&] {
        fired = true;
        loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return fired;
}

/// The program's user settings (saved in the test's home folder) with the working folder "old", and the
/// dialog's working copy of them.
class FraConfigDirectoriesTest : public test::UserSettingsTestBase
{
protected:
    // The order matters: "old" is saved from the live settings before the edited ones are loaded,
    // so that both start with the same folder. Only then is the page built on them and filled.
    void SetUp() override
    {
        UserSettingsTestBase::SetUp();
        WriteHomeArchive(DefaultXml());
        m_live.Load();
        m_live.WorkingDirectory().SetPattern(Old());
        m_live.Save();
        m_edited.Load();
        m_page = std::make_unique<TFraConfigDirectories>(m_edited, m_live);
        m_page->SetAppDir(m_root.filePath(QStringLiteral("app")));
        m_page->LoadSettings();
    }

    QString Old() const { return m_root.filePath(QStringLiteral("old")); }
    QString New() const { return m_root.filePath(QStringLiteral("new")); }

    // Spreads the files over seven subfolders, so a move has to rebuild a tree: file 9 becomes
    // save/c2/f9.xml.
    void FillOld(int count, int size = 200)
    {
        for (int i = 0; i < count; ++i)
            Write(Old() + QStringLiteral("/save/c%1/f%2.xml").arg(i % 7).arg(i), QByteArray(size, 'k'));
    }

    /// Chooses a folder of the user's own.
    void ChooseCustom(const QString& folder)
    {
        // The kind is chosen first, since changing it can refill the folder field, which would
        // overwrite a text set earlier.
        m_page->Kind()->setCurrentIndex(m_page->Kind()->findText(QStringLiteral("Benutzerdefiniert")));
        m_page->Directory()->setText(folder);
    }

    // Reads the settings from disk into a fresh object, which tells a saved change from one made
    // only in memory.
    QString StoredPattern() const
    {
        TUserSettings stored;
        stored.Load();
        return stored.WorkingDirectory().Pattern();
    }

    QTemporaryDir m_root;
    TUserSettings m_live;
    TUserSettings m_edited;
    // Declared last and so destroyed first: the page goes before the settings it was given and
    // before the temporary folder it may still be copying in.
    std::unique_ptr<TFraConfigDirectories> m_page;
};

TEST_F(FraConfigDirectoriesTest, KindsFillTheFolderAndOnlyACustomOneIsEditable)
{
    EXPECT_EQ(m_page->Kind()->currentText(), QStringLiteral("Benutzerdefiniert"));
    // The stored pattern has no trailing slash, but the field shows the folder with one.
    EXPECT_EQ(m_page->Directory()->text(), Old() + QStringLiteral("/"));
    EXPECT_TRUE(m_page->Directory()->isEnabled());

    m_page->Kind()->setCurrentIndex(m_page->Kind()->findText(QStringLiteral("Benutzerverzeichnis")));
    EXPECT_EQ(m_page->Directory()->text(), TWorkingDirectoryUserSettings(2).GetDirectory());
    EXPECT_FALSE(m_page->Directory()->isEnabled());
    EXPECT_FALSE(m_page->SearchButton()->isEnabled());
    // The edited value keeps the pattern of the chosen kind, while the field shows the folder it
    // resolves to.
    EXPECT_EQ(m_page->EditedDirectory().Pattern(), TWorkingDirectoryUserSettings::HomeDirPattern());
    EXPECT_TRUE(m_page->MemoryFree()->text().endsWith(QStringLiteral("B")));

    // Only the live settings change here, so LoadSettings must take the folder from them. The
    // plugin pattern matches none of the offered kinds, which leaves the box without a selection.
    m_live.WorkingDirectory().SetPattern(TWorkingDirectoryUserSettings::PluginDirPattern());
    m_page->LoadSettings();
    EXPECT_EQ(m_page->Kind()->currentIndex(), -1);
}

TEST_F(FraConfigDirectoriesTest, TypedFolderWithoutMoveAsksCancelOrIgnore)
{
    const QString question =
        QStringLiteral("Die Verzeichnisänderung wird beim Speichern nicht durchgeführt.\r\nBitte "
                       "verwenden Sie dazu die \"Verschieben\" oder \"Wechseln\" Schaltfläche.");
    {
        test::ScriptedPrompter prompter;
        EXPECT_TRUE(m_page->CheckPendingChange());
        // The same folder without its trailing slash is not a change, so no question is asked.
        m_page->Directory()->setText(Old());
        EXPECT_TRUE(m_page->CheckPendingChange());
        EXPECT_TRUE(prompter.Texts().isEmpty());
    }
    ChooseCustom(New());
    // Cancel returns false, Ignore returns true. Neither answer settles the matter: the typed
    // folder stays pending, so the second round asks again.
    for (const auto& [answer, result] : {std::pair{Answer::Cancel, false}, std::pair{Answer::Ignore, true}}) {
        test::ScriptedPrompter prompter({answer});
        EXPECT_EQ(m_page->CheckPendingChange(), result);
        EXPECT_EQ(prompter.Texts(), QStringList{question});
        EXPECT_EQ(prompter.shown[0].buttons, (QList<Answer>{Answer::Cancel, Answer::Ignore}));
    }
    // Saving leaves the typed folder out: the edited settings keep the old one and nothing is
    // created on disk.
    m_page->SaveSettings();
    EXPECT_EQ(m_edited.WorkingDirectory().Pattern(), Old());
    EXPECT_FALSE(QFileInfo::exists(New()));
}

TEST_F(FraConfigDirectoriesTest, MeasuresTheStoredFolder)
{
    // Ten files of 1048576 bytes each make exactly 10 MB. The field then names a folder that does
    // not exist, so this result can only come from the stored one.
    FillOld(10, 1024 * 1024);
    ChooseCustom(New());
    m_page->Measure();
    // Measuring runs on after the call returns. Until the event loop delivers the result, the
    // label shows a placeholder.
    EXPECT_EQ(m_page->MemoryUsed()->text(), QStringLiteral("? MB"));
    ASSERT_TRUE(WaitFor(*m_page, &TFraConfigDirectories::MeasureFinished));
    EXPECT_EQ(m_page->MemoryUsed()->text(), QStringLiteral("10 MB"));
}

TEST_F(FraConfigDirectoriesTest, RefusesWithTheReasonsWarning)
{
    FillOld(3);
    const struct
    {
        const char* name;
        bool orderOpen;
        QString target;
        const char* warning;
    } cases[] = {
        {"order open", true, New(),
         "Das Verzeichnis kann nicht geändert werden, wenn ein Auftrag geöffnet ist."},
        {"same folder", false, Old(), "Es wurde kein neues Verzeichnis angegeben."},
        {"inside the old one", false, Old() + QStringLiteral("/sub"),
         "Das Verzeichnis darf nicht vom ursprünglichen Verzeichnis beinhaltet werden."},
    };
    for (const auto& c : cases) {
        test::ScriptedPrompter prompter;
        m_page->SetOrderOpen(c.orderOpen);
        ChooseCustom(c.target);
        m_page->MoveButton()->click();
        EXPECT_EQ(prompter.Texts(), QStringList{QString::fromUtf8(c.warning)}) << c.name;
        // value(0) returns a default entry if nothing was shown, so a missing warning fails the
        // check instead of reading past the end.
        EXPECT_EQ(prompter.shown.value(0).kind, IPrompter::Kind::Warning) << c.name;
        EXPECT_FALSE(m_page->MoveRunning()) << c.name;
        EXPECT_EQ(m_live.WorkingDirectory().Pattern(), Old()) << c.name;
    }
    EXPECT_FALSE(QFileInfo::exists(New()));
    EXPECT_EQ(Files(Old()).size(), 3);
    // A lack of space is not provoked by the cases above; its text is fetched directly by error
    // code.
    EXPECT_TRUE(
        TFraConfigDirectories::ChangeErrorText(TApplicationWorkingDirectoryChangeError::ceNotEnoughSpace)
            .startsWith(QStringLiteral("Im Zielverzeichnis ist nicht genug Speicherplatz")));
}

TEST_F(FraConfigDirectoriesTest, MoveCopiesWithProgressThenSavesAndReports)
{
    FillOld(300);
    // Listed before the move, because the old folder is gone afterwards.
    const QStringList before = Files(Old());
    test::ScriptedPrompter prompter;
    bool shot = false;
    QObject::connect(m_page->CopyProgress(), &QProgressBar::valueChanged, m_page.get(), [&](int value) {
        // Acts once, at the first value of 30 or more, while the copy is under way. The flag is
        // set before the page is drawn, so a further change in the meantime returns at once.
        if (shot || value < 30)
            return;
        shot = true;
        // The page has not been shown yet, so isVisible() would be false; isVisibleTo() tells
        // whether the bar would appear along with its page.
        EXPECT_TRUE(m_page->CopyProgress()->isVisibleTo(m_page.get()));
        EXPECT_FALSE(m_page->MoveButton()->isEnabled());
        m_page->resize(620, m_page->sizeHint().height());
        m_page->show();
        const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
        QDir().mkpath(screenshots);
        EXPECT_TRUE(m_page->grab().save(screenshots + QStringLiteral("settings_directories_move.png")));
    });
    int changed = 0;
    QObject::connect(m_page.get(), &TFraConfigDirectories::DirectoryChanged, [&] { ++changed; });

    ChooseCustom(New());
    m_page->MoveButton()->click();
    // The click only starts the move. Its outcome arrives through the event loop, which WaitFor
    // runs.
    EXPECT_TRUE(m_page->MoveRunning());
    ASSERT_TRUE(WaitFor(*m_page, &TFraConfigDirectories::ChangeEnded));

    EXPECT_TRUE(shot);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Das Verzeichnis wurde erfolgreich geändert.")});
    EXPECT_EQ(Files(New()), before);
    EXPECT_FALSE(QFileInfo::exists(Old()));
    // The new folder has to reach three places: the live settings, the file on disk and the
    // dialog's copy, which would otherwise bring the old folder back when saved.
    EXPECT_EQ(m_live.WorkingDirectory().Pattern(), New());
    EXPECT_EQ(StoredPattern(), New());
    EXPECT_EQ(m_edited.WorkingDirectory().Pattern(), New());
    EXPECT_FALSE(m_page->CopyProgress()->isVisibleTo(m_page.get()));
    // The field now names the current folder, so nothing is pending any more.
    EXPECT_TRUE(m_page->CheckPendingChange());
}

TEST_F(FraConfigDirectoriesTest, MoveOntoAFullDiskKeepsTheOldFolder)
{
    test::TSmallDisk disk;
    // Where the small disk cannot be mounted, the test is skipped with the reason and does not
    // fail.
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    FillOld(30, 4000);
    const QStringList before = Files(Old());
    disk.FillUp();
    // The space check is told there is room, so that the copy itself runs into the full disk.
    m_page->SetFreeSpaceQuery([](const QString&) { return qint64(1) << 40; });
    test::ScriptedPrompter prompter;
    int changed = 0;
    QObject::connect(m_page.get(), &TFraConfigDirectories::DirectoryChanged, [&] { ++changed; });

    ChooseCustom(disk.FilePath(QStringLiteral("new")));
    m_page->MoveButton()->click();
    ASSERT_TRUE(WaitFor(*m_page, &TFraConfigDirectories::ChangeEnded));

    EXPECT_EQ(changed, 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Error);
    EXPECT_TRUE(prompter.Texts()[0].startsWith(QStringLiteral("Fehler beim Ändern des Verzeichnis.")));
    // A failed copy must leave everything as it was: the files, the live settings and the stored
    // ones.
    EXPECT_EQ(Files(Old()), before);
    EXPECT_EQ(m_live.WorkingDirectory().Pattern(), Old());
    EXPECT_EQ(StoredPattern(), Old());
    // Only the filler may remain on the disk. Hidden entries and folders are listed too, so a
    // half-made copy or an empty target folder would be noticed.
    EXPECT_EQ(
        QDir(disk.FilePath(QString())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("filler")});
}

TEST_F(FraConfigDirectoriesTest, ClosingThePageDuringAMoveTakesTheCopyBack)
{
    FillOld(300);
    const QStringList before = Files(Old());
    test::ScriptedPrompter prompter;
    ChooseCustom(New());
    m_page->MoveButton()->click();
    // Makes sure that the page really is destroyed in the middle of a move.
    ASSERT_TRUE(m_page->MoveRunning());
    // No event loop runs after this line, so the destructor itself must end the move and remove
    // the copied files before it returns. It also shows no message.
    m_page.reset();

    EXPECT_TRUE(prompter.Texts().isEmpty());
    EXPECT_EQ(Files(Old()), before);
    EXPECT_TRUE(Files(New()).isEmpty());
    EXPECT_EQ(m_live.WorkingDirectory().Pattern(), Old());
    EXPECT_EQ(StoredPattern(), Old());
}

TEST_F(FraConfigDirectoriesTest, Screenshot)
{
    // The text is set directly, so the picture does not depend on a measurement; it reads "1 GB".
    m_page->MemoryUsed()->setText(TFraConfigDirectories::FormatSize(1610612736));
    m_page->resize(620, m_page->sizeHint().height());
    m_page->show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(m_page->grab().save(screenshots + QStringLiteral("settings_directories_frame.png")));
}

} // namespace
} // namespace kvr
