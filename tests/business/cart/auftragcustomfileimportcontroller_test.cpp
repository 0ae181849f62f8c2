// Importing the order's outside files when the file selection is left: the popup only for several
// files, with its progress from the given start, and one message about every missing file.
#include "business/cart/auftragcustomfileimportcontroller.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "business/cart/auftragpositionfileimporter.h"
#include "business/cart/istatuswindow.h"
#include "business/order/auftrag.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

// What the popup was told, kept outside the popup because the controller receives the popup as a
// unique_ptr and may destroy it before the test looks.
struct PopupLog
{
    int created = 0;
    QString title;
    std::vector<int> progress;
    QStringList texts;
    int hidden = 0;
    // Has to be set before Execute, as it is read at the moment the cancel callback is registered.
    bool cancelAtOnce = false;
};

class FakePopup : public IStatusWindow
{
public:
    explicit FakePopup(PopupLog& log) : m_log(log) { ++m_log.created; }
    void SetTitle(const QString& title) override { m_log.title = title; }
    void SetStatusText(const QString& text) override { m_log.texts << text; }
    void SetProgress(int percent) override { m_log.progress.push_back(percent); }
    void Show() override {}
    void Hide() override { ++m_log.hidden; }
    // A user who cancels at once: the popup's button is pressed as soon as it is offered.
    void SetOnCancel(std::function<void()> onCancel) override
    {
        // Calling an empty std::function would throw, so a registration without a callback is
        // passed over.
        if (onCancel && m_log.cancelAtOnce)
            onCancel();
    }

private:
    PopupLog& m_log;
};

// The controller is driven with real files in one temporary folder and a temp folder inside
// another, while a fake popup stands in for the window through the global factory.
class AuftragCustomFileImportControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory captures this fixture, so TearDown must replace it; otherwise it would refer
        // to a destroyed object once the test is over.
        SetStatusWindowFactory([this] { return std::make_unique<FakePopup>(popup); });
    }
    void TearDown() override { SetStatusWindowFactory({}); }

    // Appends a position that still has to be imported. With create false the file is not written,
    // which yields a position whose source is missing.
    void Add(const QString& name, bool create)
    {
        if (create) {
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(Qt::cyan);
            // An ASSERT in a helper leaves just the helper, so after a failed save the position is
            // not added but the test goes on.
            ASSERT_TRUE(image.save(source.filePath(name), "JPEG"));
        }
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetDirectory(source.path() + QLatin1Char('/'));
        position->SetFilename(name);
        auftrag.Positionen().Add(std::move(position));
    }

    test::ScopedLog log;
    QTemporaryDir source;
    QTemporaryDir work;
    TAuftrag auftrag;
    TAuftragFilenameNummernkreis counter;
    PopupLog popup;
    // Must stay below work, since members are initialised in declaration order and the path is
    // taken from that folder.
    TAuftragCustomFileImportController controller{work.filePath(QStringLiteral("temp")), nullptr, false};
};

TEST_F(AuftragCustomFileImportControllerTest, NothingPendingDoesNothing)
{
    test::ScriptedPrompter prompter;
    controller.Execute(auftrag, 0, counter);
    EXPECT_EQ(popup.created, 0);
    EXPECT_EQ(counter.Value(), 0);
}

TEST_F(AuftragCustomFileImportControllerTest, OneFileGoesWithoutPopupSeveralWithTheirProgress)
{
    test::ScriptedPrompter prompter;
    Add(QStringLiteral("one.jpg"), true);
    controller.Execute(auftrag, 0, counter);
    EXPECT_EQ(popup.created, 0);
    // The imported file takes the next counter value as its prefix.
    EXPECT_EQ(auftrag.GetBildPositionen()[0]->Filename(), QStringLiteral("1-one.jpg"));

    Add(QStringLiteral("two.jpg"), true);
    Add(QStringLiteral("three.jpg"), true);
    // one.jpg is already imported and no longer counts, so two pending files remain, which is
    // enough for the popup.
    controller.Execute(auftrag, 40, counter);
    EXPECT_EQ(popup.created, 1);
    EXPECT_EQ(popup.title, QStringLiteral("Dateien importieren"));
    // 40 at the start, then 40 + the importer's share of the remaining 60.
    EXPECT_EQ(popup.progress, (std::vector<int>{40, 60, 80, 100}));
    EXPECT_TRUE(popup.texts.contains(QStringLiteral("three.jpg")));
    EXPECT_TRUE(prompter.shown.isEmpty());
}

// The existing file sits between the two missing ones, which shows that the import carries on past
// the first failure and collects the names before it stops.
TEST_F(AuftragCustomFileImportControllerTest, MissingFilesAreNamedInOneMessageAndStopTheAction)
{
    test::ScriptedPrompter prompter;
    Add(QStringLiteral("gone1.jpg"), false);
    Add(QStringLiteral("here.jpg"), true);
    Add(QStringLiteral("gone2.jpg"), false);
    EXPECT_THROW(controller.Execute(auftrag, 0, counter), SilentAbort);
    // ASSERT, because the next check reads the first entry and would run out of bounds on an empty
    // list.
    ASSERT_EQ(prompter.shown.size(), 1);
    // Missing files appear with their full path in order of position, separated by line breaks,
    // with none after the last.
    EXPECT_EQ(prompter.shown[0].text,
              QStringLiteral("Die folgende benötigte Datei(en) sind nicht mehr vorhanden. Bitte stellen Sie "
                             "sicher, dass diese wieder zur Verfügung stehen bevor Sie fortfahren.\r\n\r\n") +
                  source.filePath(QStringLiteral("gone1.jpg")) + QStringLiteral("\r\n") +
                  source.filePath(QStringLiteral("gone2.jpg")));
    // What could be imported stays imported.
    EXPECT_EQ(auftrag.GetBildPositionen()[1]->FileState(), TAuftragPositionFileState::fsCopied);
}

// Two files are needed, as a single one runs without a popup and so could not be cancelled.
TEST_F(AuftragCustomFileImportControllerTest, TheCancelButtonStopsTheCopiesAndNothingIsLeftHalfDone)
{
    Add(QStringLiteral("one.jpg"), true);
    Add(QStringLiteral("two.jpg"), true);
    popup.cancelAtOnce = true;
    EXPECT_THROW(controller.Execute(auftrag, 0, counter), SilentAbort);
    // The popup is hidden even though Execute leaves through an exception.
    EXPECT_EQ(popup.hidden, 1);
    // Both positions still count as pending, so a later import can pick them up again.
    EXPECT_EQ(TAuftragPositionFileImporter::CountPendingImages(auftrag), 2);
    // Hidden files are included in the listing so that a leftover partial file with a leading dot
    // would be noticed too. A folder that was never created also gives an empty list.
    EXPECT_TRUE(QDir(work.filePath(QStringLiteral("temp"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(AuftragCustomFileImportControllerTest, TheProgramsOwnTilesKeepTheirThumbnailsInTheTempFolder)
{
    test::ScriptedPrompter prompter;
    Add(QStringLiteral("one.jpg"), true);
    // The format has an alpha channel on purpose, as the stored thumbnail must come out without
    // one.
    QImage tile(90, 60, QImage::Format_ARGB32);
    tile.fill(Qt::magenta);
    // A name with folder parts still lands in "thumbs".
    controller.Execute(auftrag, 0, counter,
                       {{QStringLiteral("7-Index1.jpg"), tile}, {QStringLiteral("../../3-Heft.png"), tile}});
    // Tiles do not count towards the popup: one pending file plus two tiles still runs without it.
    EXPECT_EQ(popup.created, 0);
    const QDir thumbs(work.filePath(QStringLiteral("temp/thumbs")));
    // Folder parts are dropped and the png suffix becomes jpg, so ../../3-Heft.png ends up as
    // 3-Heft.jpg. The listing is sorted by name, hence 3 before 7 although it was passed second.
    EXPECT_EQ(thumbs.entryList(QDir::Files),
              (QStringList{QStringLiteral("3-Heft.jpg"), QStringLiteral("7-Index1.jpg")}));
    const QImage saved(thumbs.filePath(QStringLiteral("7-Index1.jpg")), "JPEG");
    // The thumbnail keeps the tile's own size and is not scaled.
    EXPECT_EQ(saved.size(), QSize(90, 60));
    EXPECT_FALSE(saved.hasAlphaChannel());
}

} // namespace
} // namespace kvr
