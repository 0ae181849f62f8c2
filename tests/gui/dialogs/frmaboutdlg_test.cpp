// The about dialog on the default skin: its texts, the OK button, the homepage link that only opens a web
// address, and a screenshot to judge.
#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "gui/dialogs/frmaboutdlg.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/urlopener.h"
#include "support/recordingurlopener.h"
#include "support/scopedlog.h"

namespace kvr {
namespace {

using RecordingOpener = test::RecordingUrlOpener;

// The values are assigned by position, so their order must follow the members of TAboutValues. The
// dealer text pads both numbers to four digits and joins them: 12 and 345 give "00120345", after
// the "17 / ".
TAboutValues Values(const QString& homepage)
{
    return {QStringLiteral("Kalvaro"),
            QStringLiteral("Fotolabor Beispiel GmbH"),
            homepage,
            QStringLiteral("3.6.0.1"),
            QStringLiteral("KVR"),
            QStringLiteral("42"),
            TAboutValues::HaendlerText(QStringLiteral("17"), 12, 345),
            QStringLiteral("2026-12")};
}

TEST(FrmAboutDlgTest, ShowsItsTextsOnTheSkinAndClosesWithOk)
{
    // Opened before the dialog is built, so that problems reported while the skin loads are caught
    // too.
    test::ScopedLog log;
    RecordingOpener opener;
    TFrmAboutDlg dialog(Values(QStringLiteral("https://labor.example")),
                        QStringLiteral(KVR_PROGRAM_DIR "/skin/"), opener);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(dialog.size(), QSize(480, 360));
    // Control names in the skin with their expected captions. A control that was renamed or
    // dropped from the skin fails here by name.
    const std::pair<const char*, QString> texts[] = {
        {"lblProgram", "Kalvaro"},
        {"lblVersion", "Version"},
        {"lblVersionNumber", "3.6.0.1"},
        {"lblHaendler", "Händler"},
        {"lblHaendlerValue", "17 / 00120345"},
        {"lblPreisliste", "Preisliste"},
        {"lblSystemValue", "42"},
        {"lblDistribution", "Distribution"},
        {"lblCredit", TFrmAboutDlg::CreditText()},
    };
    for (const auto& [name, text] : texts) {
        const auto label = std::dynamic_pointer_cast<TSkinGuiLabel>(dialog.PaintBox().FindControl(name));
        // Also catches a control that exists but is not a label. The test has to stop, since the
        // next lines dereference the pointer.
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->Caption(), text) << name;
        EXPECT_TRUE(label->IsShowing()) << name;
    }
    // The level is padded to 14 characters in the log: "Warning" plus 7 blanks, "Error" plus 9.
    // Matching the padding avoids hits on messages that merely contain one of these words.
    const QStringList problems =
        log.Text().split('\n').filter(QRegularExpression(QStringLiteral("(Warning {7}|Error {9})")));
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    ASSERT_TRUE(QDir().mkpath(screenshots));
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("frmaboutdlg.png")));

    // The link is clicked before OK ends the dialog. The opener only records the address, so no
    // browser starts.
    dialog.PaintBox().FindControl("lblHomepage")->Click();
    EXPECT_EQ(opener.opened, QStringList{QStringLiteral("https://labor.example")});
    dialog.PaintBox().FindControl("btnOk")->Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A homepage value naming a local program must not reach the opener, which might otherwise start
// it.
TEST(FrmAboutDlgTest, AHomepageThatIsNoWebAddressIsNotOpened)
{
    test::ScopedLog log;
    RecordingOpener opener;
    TFrmAboutDlg dialog(Values(QStringLiteral("/usr/bin/xterm")), QStringLiteral(KVR_PROGRAM_DIR "/skin/"),
                        opener);
    // The dialog is never shown here; the click handler works without that.
    dialog.PaintBox().FindControl("lblHomepage")->Click();
    EXPECT_TRUE(opener.opened.isEmpty());
}

} // namespace
} // namespace kvr
