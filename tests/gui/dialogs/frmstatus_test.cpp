// The progress popup: the picture drawn once per file and every time from memory, growing downwards as
// the progress bar and the picture box appear, and its factory.
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/dialogs/frmstatus.h"

namespace kvr {
namespace {

// One choice object goes through all rows, so each expected action depends on the rows before it
// and their order must be kept.
TEST(StatusImageChoiceTest, TheSameFileDrawsOnceAPictureInMemoryAlways)
{
    using A = TStatusImageChoice::Action;
    // The arguments of one Next call, the action it must return and the name remembered
    // afterwards.
    struct Step
    {
        QString file;
        bool graphic;
        bool exists;
        A action;
        QString last;
    };
    // An existing file wins over a picture in memory, as b.jpg shows, while gone.jpg with a
    // picture falls back to that picture. Without one, gone.jpg clears the box and empties the
    // remembered name, so the empty request after it is a Keep.
    const Step steps[] = {
        {"a.jpg", false, true, A::DrawFile, "a.jpg"},
        {"a.jpg", false, true, A::Keep, "a.jpg"},
        {"", true, false, A::DrawGraphic, "bitmap7"},
        {"", true, false, A::DrawGraphic, "bitmap7"},
        {"b.jpg", true, true, A::DrawFile, "b.jpg"},
        {"gone.jpg", false, false, A::Clear, ""},
        {"", false, false, A::Keep, ""},
        {"gone.jpg", true, false, A::DrawGraphic, "bitmap7"},
    };
    TStatusImageChoice choice;
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        // The last argument, 7, becomes part of the remembered name, here bitmap7; that name does
        // not stop the picture from being drawn again.
        EXPECT_EQ(choice.Next(step.file, step.graphic, step.exists, 7), step.action);
        EXPECT_EQ(choice.LastName(), step.last);
    }
}

TEST(FrmStatusTest, GrowsForTheProgressBarAndThePictureAndShrinksWhenThePictureGoes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bild.png"));
    QImage red(300, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));

    TFrmStatus popup;
    popup.SetTitle(QStringLiteral("Bilder werden geladen"));
    popup.SetStatusText(QStringLiteral("bild.png"));
    popup.Show();
    const int design = popup.height();
    auto* bar = popup.findChild<QProgressBar*>(QStringLiteral("pbStatus"));
    auto* box = popup.findChild<QLabel*>(QStringLiteral("sbImgProgress"));
    EXPECT_FALSE(bar->isVisible());

    popup.SetProgress(40);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 40);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added before the margin of 5.
    // A bar ending at row 79 gives a popup 85 high.
    EXPECT_EQ(popup.height(), bar->geometry().bottom() + 1 + 5);
    EXPECT_GT(popup.height(), design);

    popup.ChangeImage(file, nullptr, true);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(popup.height(), box->geometry().bottom() + 1 + 5);
    const QImage shown = box->pixmap().toImage();
    // The centre pixel is red whatever size the picture was scaled to.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    // Neither a file nor a picture: the box goes, but the height returns to that of the bar, not
    // to the design height, as the progress still shows.
    popup.ChangeImage(QString(), nullptr, true);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(popup.height(), bar->geometry().bottom() + 1 + 5);
}

TEST(FrmStatusTest, TheInstalledFactoryMakesThePopup)
{
    TFrmStatus::InstallFactory();
    const auto window = CreateStatusWindow();
    EXPECT_TRUE(dynamic_cast<TFrmStatus*>(window.get()));
    // The factory is global, so it is taken out again before other tests run.
    SetStatusWindowFactory({});
}

TEST(FrmStatusTest, TheCancelButtonAppearsAndAsksOnce)
{
    TFrmStatus status;
    int asked = 0;
    status.SetProgress(10);
    status.SetOnCancel([&] { ++asked; });
    auto* button = status.findChild<QPushButton*>(QStringLiteral("btnCancel"));
    ASSERT_NE(button, nullptr);
    // isHidden() is asked because the popup is not shown here, and a child of an unshown window is
    // never isVisible().
    EXPECT_FALSE(button->isHidden());
    EXPECT_GE(status.height(), button->geometry().bottom());
    // The second click must not call the handler again, so the counter stays at 1.
    button->click();
    button->click();
    EXPECT_EQ(asked, 1);
    status.SetOnCancel({});
    EXPECT_TRUE(button->isHidden());
}

} // namespace
} // namespace kvr
