// The Adobe RGB warning: its text line by line, the places of buttons and check box under the measured
// message, and the answers.
#include "gui/fileselection/frmimagefilecolorspacewarningdlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace kvr {
namespace {

// The text has four lines with an empty one after the second. The breaks are \r\n, and the third
// line keeps a blank before its break.
TEST(FrmImageFileColorspaceWarningDlgTest, TheMessageNamesTheFileLineByLine)
{
    EXPECT_EQ(TFrmImageFileColorspaceWarningDlg::BuildMessage(QStringLiteral("urlaub.jpg")),
              QStringLiteral("Das Bild urlaub.jpg wurde im AdobeRGB Farbraum gespeichert.\r\n"
                             "Beim Import kann es zu Farbverfälschungen kommen.\r\n\r\n"
                             "Drücken Sie OK um fortzufahren oder Abbrechen um das Bild \r\n"
                             "vorher mit einer Bildbearbeitung in den sRGB Farbraum zu konvertieren."));
}

// All positions are compared before show(), so SetFileNames must already have measured the text
// and moved the controls below it.
TEST(FrmImageFileColorspaceWarningDlgTest, ButtonsAndCheckBoxFollowTheMeasuredMessage)
{
    TFrmImageFileColorspaceWarningDlg dialog;
    dialog.SetFileNames({QStringLiteral("IMG_4711 mit einem recht langen Namen aus dem Urlaub.jpg")});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Warnung"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(dialog.SuppressCheckBox()->text(), QStringLiteral("Meldung nicht mehr anzeigen"));
    const QRect label = dialog.MessageLabel()->geometry();
    EXPECT_EQ(label.width(), 469);
    // At least the four text lines must fit; a long file name may wrap and make the label higher.
    EXPECT_GE(label.height(), 4 * dialog.MessageLabel()->fontMetrics().height());
    const QWidget* panel = dialog.OkButton()->parentWidget();
    // QRect::bottom() is top + height - 1, so + 1 gives the first row below the label and + 3 is
    // the gap. A label with bottom 79 puts the panel at 83.
    EXPECT_EQ(panel->geometry().top(), label.bottom() + 1 + 3);
    EXPECT_EQ(dialog.SuppressCheckBox()->geometry().top(), panel->geometry().bottom() + 1);
    EXPECT_EQ(dialog.height(), dialog.SuppressCheckBox()->geometry().bottom() + 1 + 3);

    dialog.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("colorspacewarning.png")));
}

// The tick is reported apart from the answer. Each case gets a new dialog, so no tick carries over
// to the next.
TEST(FrmImageFileColorspaceWarningDlgTest, OkWithTheTickSuppressesAndCancelRefuses)
{
    struct Case
    {
        bool tick;
        bool ok;
    };
    for (const Case& c : {Case{true, true}, Case{false, true}, Case{false, false}}) {
        TFrmImageFileColorspaceWarningDlg dialog;
        dialog.SetFileNames({QStringLiteral("a.jpg")});
        // exec() blocks until the dialog closes, so the clicks are queued beforehand and run once
        // its event loop has started.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.SuppressCheckBox()->setChecked(c.tick);
            (c.ok ? dialog.OkButton() : dialog.CancelButton())->click();
        });
        EXPECT_EQ(dialog.exec() == QDialog::Accepted, c.ok);
        EXPECT_EQ(dialog.SuppressDialog(), c.tick);
    }
}

} // namespace
} // namespace kvr
