// The error dialog as built: pictures, buttons and texts; the details window; a screenshot to judge.
#include <stdexcept>

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include "gui/dialogs/frmexception.h"
#include "system/exception.h"

namespace kvr {
namespace {

// Finds a child by type and object name. The parent keeps ownership, and the result is null if
// either does not match, so a renamed control crashes the tests that dereference it directly.
template <class T> T* Child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

TEST(FrmExceptionTest, ShowsThePictureOfItsKindAndOffersDetailsAsSet)
{
    const ApplicationException error(QStringLiteral("Der Auftrag konnte nicht gesendet werden."),
                                     std::runtime_error("Zeitüberschreitung beim Verbinden"));
    // The empty message makes the dialog show the error's own text, without its cause.
    const auto dialog = TFrmException::CreateForException(nullptr, TExceptionKind::Warning, QString(), error);
    dialog->SetDetails(true);
    // isVisible is true only once the window itself is shown, so the visibility checks have to
    // come after this.
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Fehler"));
    EXPECT_TRUE(Child<QLabel>(*dialog, "imgWarning")->isVisible());
    EXPECT_FALSE(Child<QLabel>(*dialog, "imgError")->isVisible());
    EXPECT_EQ(Child<QPlainTextEdit>(*dialog, "txtMessage")->toPlainText(), error.Message());
    EXPECT_EQ(Child<QPushButton>(*dialog, "btnOk")->text(), QStringLiteral("&OK"));
    auto* details = Child<QPushButton>(*dialog, "btnDetails");
    EXPECT_EQ(details->text(), QStringLiteral("&Details"));
    EXPECT_TRUE(details->isVisible() && details->isEnabled());

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    ASSERT_TRUE(QDir().mkpath(screenshots));
    EXPECT_TRUE(dialog->grab().save(screenshots + QStringLiteral("frmexception.png")));

    // Switching the details off hides the button at once, even while the dialog is open.
    dialog->SetDetails(false);
    EXPECT_FALSE(details->isVisible());

    // Information has no picture of its own here and shows the error one. Since the details text
    // is empty, asking for details does not enable the button.
    const auto message = TFrmException::CreateForMessage(nullptr, TExceptionKind::Information, QString(),
                                                         QStringLiteral("Hinweis"));
    message->SetDetails(true);
    message->show();
    EXPECT_TRUE(Child<QLabel>(*message, "imgError")->isVisible());
    EXPECT_FALSE(Child<QPushButton>(*message, "btnDetails")->isEnabled());
}

TEST(FrmExceptionTest, AnAutoSizedDialogGrowsToItsLongLineWithinTheScreenAndIsCentred)
{
    // 28 characters repeated 40 times give one line of 1120 without a break, so only the width has
    // reason to grow.
    const QString longLine = QStringLiteral("Der Gutschein ist ungültig. ").repeated(40);
    struct Case
    {
        QString message;
        bool autoSize;
        bool grows;
    };
    // Growing takes both a text that does not fit and auto-sizing. The other two rows lack one of
    // these and keep the designed size.
    const Case cases[] = {
        {longLine, true, true}, {QStringLiteral("Kurz."), true, false}, {longLine, false, false}};
    for (const Case& c : cases) {
        const auto dialog =
            TFrmException::CreateForMessage(nullptr, TExceptionKind::Warning, QString(), c.message);
        dialog->SetAutoSize(c.autoSize);
        // Read before show, because by the time the dialog is on screen it may already have grown.
        const QSize design = dialog->size();
        dialog->show();
        const QRect screen = dialog->screen()->geometry();
        if (!c.grows) {
            EXPECT_EQ(dialog->size(), design);
            continue;
        }
        // The line is wider than the limit, so the dialog ends at exactly 80% of the screen's
        // width.
        EXPECT_EQ(dialog->width(), qRound(screen.width() * 0.8));
        EXPECT_EQ(dialog->height(), design.height());
        // One pixel of tolerance, since the centres of rectangles with even and odd widths round
        // differently.
        EXPECT_LE(std::abs(dialog->geometry().center().x() - screen.center().x()), 1);
    }
}

TEST(FrmExceptionTest, TheDetailsWindowShowsTheReportsDetails)
{
    const auto report = TExceptionReport::ForMessage(
        TExceptionKind::Error, QStringLiteral("Kontext 1\nKontext 2"), QStringLiteral("x"));
    // The details window is built from the report alone, without the error dialog that would
    // normally open it.
    TFrmExceptionDetails details(nullptr, report);
    EXPECT_EQ(details.windowTitle(), QStringLiteral("Fehler Details"));
    EXPECT_EQ(Child<QPlainTextEdit>(details, "txtMessage")->toPlainText(),
              QStringLiteral("Kontext 1\nKontext 2"));
    EXPECT_EQ(Child<QPushButton>(details, "btnClose")->text(), QStringLiteral("&Schließen"));
}

} // namespace
} // namespace kvr
