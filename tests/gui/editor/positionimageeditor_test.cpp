// The editor and viewer behind the position list's seam, run modally as the cart runs them: Cancel
// writes nothing, Save hands back the edited picture, and the viewer offers no edits.
#include <functional>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>

#include "gui/editor/frmimageeditor.h"
#include "gui/editor/imageviewerpaintbox.h"
#include "gui/editor/positionimageeditor.h"
#include "support/photojpeg.h"
#include "support/sendmouse.h"

namespace kvr {
namespace {

/// Runs `body` on the modal window of type T as soon as it is shown.
template <class T> void WhenShown(std::function<void(T&)> body)
{
    // Call this before opening the window: the modal call blocks, and only its nested event loop
    // lets the timer fire. The timer lives on the heap because it outlasts this function, and the
    // lambda keeps its own copy of `body` for the same reason.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, body] {
        // With no modal window, or one of another type, the cast gives null and the next tick
        // tries again.
        if (auto* window = dynamic_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `body` runs, so an event loop started inside `body` cannot enter it a
            // second time. The timer is deleted later because its own signal is still being
            // delivered.
            timer->stop();
            timer->deleteLater();
            body(*window);
        }
    });
    timer->start();
}

// An unreadable file gives an empty array, so a file that vanished differs from the stored picture
// bytes.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PositionImageEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Blanks, brackets and a colon in the name check that it is taken literally as a path.
        m_file = m_dir.filePath(QStringLiteral("urlaub [1]: strand.jpg"));
        ASSERT_TRUE(test::WriteJpeg(m_file, test::PhotoLike(640, 480)));
        m_bytes = Bytes(m_file);
    }

    // The byte comparison catches an overwritten picture, the listing catches a file added beside
    // it, such as a copy or a temporary file.
    void ExpectFolderUntouched() const
    {
        EXPECT_EQ(Bytes(m_file), m_bytes);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("urlaub [1]: strand.jpg")});
    }

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_bytes;
};

// Two edits come before Cancel, so there are changes to throw away; Edit then returns no result.
TEST_F(PositionImageEditorTest, CancelWritesNothing)
{
    WhenShown<TFrmImageEditor>([](TFrmImageEditor& editor) {
        editor.Action(QStringLiteral("btnRotate"))->trigger();
        editor.Action(QStringLiteral("mnuToolsColorInvert"))->trigger();
        editor.Action(QStringLiteral("btnCancel"))->trigger();
    });
    TPositionImageEditor seam;
    EXPECT_FALSE(seam.Edit(m_file, nullptr).has_value());
    ExpectFolderUntouched();
}

TEST_F(PositionImageEditorTest, SaveHandsBackTheEditedPictureAndWritesNothing)
{
    WhenShown<TFrmImageEditor>([](TFrmImageEditor& editor) {
        editor.Action(QStringLiteral("btnRotate"))->trigger();
        editor.Action(QStringLiteral("mnuToolsColorSepia"))->trigger();
        editor.Action(QStringLiteral("btnClose"))->trigger();
    });
    TPositionImageEditor seam;
    const auto result = seam.Edit(m_file, nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->effectsApplied);
    // Rotated, without a frame after the effect: the whole picture, upright.
    EXPECT_EQ(result->image.size(), QSize(480, 640));
    ExpectFolderUntouched();
}

TEST_F(PositionImageEditorTest, ViewerIsReadOnly)
{
    // Set inside the callback and checked after View returns; without it the test would also pass
    // if no viewer had ever opened.
    bool seen = false;
    WhenShown<TFrmImageViewer>([&seen](TFrmImageViewer& viewer) {
        seen = true;
        // The window must be the plain viewer, not an editor with its commands hidden.
        EXPECT_EQ(dynamic_cast<TFrmImageEditor*>(&viewer), nullptr);
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Bildbetrachtung"));
        const QList<QAction*> actions = viewer.findChild<QToolBar*>()->actions();
        ASSERT_EQ(actions.size(), 1);
        EXPECT_EQ(actions[0]->text(), QStringLiteral("Schließen"));
        EXPECT_EQ(viewer.StatusText(0), QStringLiteral("Auflösung 640x480"));
        // Dragging and the wheel change nothing.
        QWidget* box = viewer.PaintBox();
        test::SendMouse(box, QEvent::MouseButtonPress, QPoint(50, 50));
        test::SendMouse(box, QEvent::MouseMove, QPoint(200, 200));
        test::SendMouse(box, QEvent::MouseButtonRelease, QPoint(200, 200));
        // An angle delta of 120 is one notch of a usual wheel; the zoom must stay at 100 all the
        // same.
        QWheelEvent wheel(QPointF(60, 60), QPointF(60, 60), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        EXPECT_EQ(viewer.Zoom(), 100);
        EXPECT_FALSE(viewer.Document().IsChanged());
        // The single action closes the viewer, which lets the modal View call below return.
        actions[0]->trigger();
    });
    TPositionImageEditor seam;
    seam.View(m_file);
    EXPECT_TRUE(seen);
    ExpectFolderUntouched();
}

// The file has a picture's extension but holds plain text, so the refusal has to come from reading
// the content. It is closed first so that the text is on disk when the editor opens it.
TEST_F(PositionImageEditorTest, NoPictureRaises)
{
    const QString text = m_dir.filePath(QStringLiteral("kein bild.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kein Bild");
    file.close();
    TFrmImageEditor editor;
    EXPECT_ANY_THROW(editor.OpenForEdit(text, 0, nullptr));
}

} // namespace
} // namespace kvr
