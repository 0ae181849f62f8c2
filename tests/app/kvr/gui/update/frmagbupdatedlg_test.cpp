// The terms dialog: OK only while the box is ticked, the cancel question, the terms page.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/kvr/gui/update/frmagbupdatedlg.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/recordingurlopener.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

// Operates the terms dialog through its named child widgets, as a user would, and checks the
// outcome: whether OK is enabled, which address reaches the recording opener, which question the
// scripted prompter collects, and how the dialog ends. Each test runs against its own started lab
// simulator and an application home built on it. The home needs the simulator's host, so it is
// created after the start and dropped in TearDown while the simulator still exists.
class FrmAgbUpdateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()},
                                                            QStringLiteral("anna@example.com"));
    }
    void TearDown() override { m_home.reset(); }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
};

TEST_F(FrmAgbUpdateDlgTest, OkFollowsTheBoxAndTheLinkOpensTheTermsPage)
{
    test::RecordingUrlOpener opener;
    TFrmAgbUpdateDlg dialog(nullptr, &opener);
    dialog.Prepare();
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkAgb"));
    ASSERT_TRUE(ok && box);
    EXPECT_FALSE(ok->isEnabled());
    box->click();
    EXPECT_TRUE(ok->isEnabled());
    // The second click shows that OK follows the box in both directions and is not merely enabled
    // once.
    box->click();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("lblAGBOwner"))
                    ->text()
                    .startsWith(QStringLiteral("Hiermit akzeptiere ich die AGB von ")));

    // Emitting the label's signal replaces a mouse click on the link. The address that gets opened
    // is AgbUrl(), not the link text "agb".
    Q_EMIT dialog.findChild<QLabel*>(QStringLiteral("lblAbgLink"))->linkActivated(QStringLiteral("agb"));
    ASSERT_EQ(1, opener.opened.size());
    EXPECT_EQ(AgbUrl(), opener.opened[0]);
    EXPECT_TRUE(opener.opened[0].contains(QStringLiteral("?version=")));
    EXPECT_TRUE(opener.opened[0].contains(QStringLiteral("&znr=")));

    // The box was left unticked above. Without this third click OK would stay disabled, and
    // click() on a disabled button does nothing.
    box->click();
    dialog.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("update_agb_dialog.png")));
    ok->click();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(FrmAgbUpdateDlgTest, CancelAsksAndOnlyNoKeepsTheDialog)
{
    struct Case
    {
        IPrompter::Answer answer;
        bool closed;
    };
    for (const Case& c : {Case{IPrompter::Answer::No, false}, Case{IPrompter::Answer::Yes, true}}) {
        // The dialog is not handed the prompter, so the prompter has to exist before the question
        // comes up; a new one per round keeps the count at one.
        test::ScriptedPrompter prompter({c.answer});
        TFrmAgbUpdateDlg dialog;
        dialog.Prepare();
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        ASSERT_EQ(1, prompter.shown.size());
        EXPECT_TRUE(prompter.shown[0].text.startsWith(QStringLiteral("Falls Sie den AGB nicht zustimmen")));
        // With No both sides are false, because the dialog is still visible; with Yes both are
        // true.
        EXPECT_EQ(c.closed, !dialog.isVisible());
        if (c.closed) {
            EXPECT_EQ(QDialog::Rejected, dialog.result());
        }
    }
    // The window's close button neither confirms nor asks.
    test::ScriptedPrompter prompter;
    TFrmAgbUpdateDlg dialog;
    dialog.Prepare();
    dialog.show();
    dialog.close();
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

} // namespace
} // namespace kvr
