// The program-update dialog: the setup from the lab simulator is started only with the lab's signature.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/kvr/business/update/programsetupdownload.h"
#include "app/kvr/gui/update/frmupdatedlg.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "platform/desktop/setuplauncher.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/publisherkeyconfig.h"
#include "support/scriptedprompter.h"
#include "support/skinclick.h"

namespace kvr {
namespace {

/// Records the programs it is asked to start and starts none.
class RecordingLauncher : public ISetupLauncher
{
public:
    // Answering true lets the dialog carry on as after a successful start, so the tests can check
    // its closing message and result without running a program.
    bool Start(const QString& program, const QStringList& arguments) override
    {
        started.append({program, arguments});
        return true;
    }
    // One entry per start, in call order: the program's path first, then its arguments.
    QList<std::pair<QString, QStringList>> started;
};

// Gives each test a started simulator, an application home that points to it, and a launcher that
// only records. The dialogs receive the launcher as a plain pointer, and as a fixture member it
// outlives the dialogs created inside the tests.
class FrmUpdateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()},
                                                            QStringLiteral("anna@example.com"));
    }
    void TearDown() override { m_home.reset(); }

    /// Clicks "Jetzt herunterladen" and waits until the download ended.
    static void Download(TFrmUpdateDlg& dialog)
    {
        dialog.findChild<QPushButton*>(QStringLiteral("btnDownloadStart"))->click();
        // A timeout is noted as a failure, but the calling test goes on to its own checks.
        EXPECT_TRUE(test::WaitUntil([&] { return !dialog.IsDownloading(); }, 50000));
    }
    static QString SetupPath()
    {
        // The one place where the setup is expected: the tests look here both for the file that
        // must stay after a verified download and for the one that must be gone after a refused or
        // cancelled one.
        return TProgramSetupDownload::DefaultFolder() + QStringLiteral("/kvr-setup");
    }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
    RecordingLauncher m_launcher;
};

TEST_F(FrmUpdateDlgTest, ASignedSetupIsStartedWithUpdateFromAFolderOnlyTheUserCanOpen)
{
    // The signature is checked against the configured publisher key, so the simulator's key has to
    // be in force before the download begins.
    test::ScopedPublisherKey key(m_lab.PublicKey());
    test::ScriptedPrompter prompter;
    TFrmUpdateDlg dialog(nullptr, &m_launcher);
    dialog.Prepare(true);
    dialog.show();
    Download(dialog);
    // The entry is read right below, so the test stops if there is none; the prompter's texts then
    // show what the dialog reported instead.
    ASSERT_EQ(1, m_launcher.started.size()) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(SetupPath(), m_launcher.started[0].first);
    EXPECT_EQ(QStringList{QStringLiteral("/update")}, m_launcher.started[0].second);
    // The dialog's result is the enum value moved up by one, so a caller has to subtract one to
    // get the Result back.
    EXPECT_EQ(int(TFrmUpdateDlg::Result::Yes) + 1, dialog.result());
    EXPECT_EQ(
        QStringList{QStringLiteral("Das Update wurde erfolgreich heruntergeladen. \n\nDas Programm wird nun "
                                   "beendet und das Updateprogramm startet automatisch.")},
        prompter.Texts());
    // Exactly the checked payload stays, executable by its owner alone.
    EXPECT_TRUE(test::ReadAll(SetupPath()).startsWith("#!/bin/sh"));
    // Qt reports the rights of the current user in the User flags beside those of the owner. They
    // are masked out, so that the comparison covers owner, group and others: it holds for mode
    // 0700 and fails as soon as group or others have a right.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
              QFile::permissions(SetupPath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    // The folder is held to the same mode 0700; for a folder the execute right is what allows
    // entering it.
    EXPECT_EQ(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner,
              QFile::permissions(TProgramSetupDownload::DefaultFolder()) &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    const auto requests = m_lab.RequestsFor("download");
    ASSERT_EQ(1, requests.size());
    EXPECT_TRUE(requests[0].value("rawquery").toString().endsWith(QStringLiteral("&mode=auto")));
    EXPECT_TRUE(dialog.StatusText().endsWith(QStringLiteral(" KB übertragen")));
}

TEST_F(FrmUpdateDlgTest, AnUnverifiedSetupIsDeletedReportedAndNeverStarted)
{
    struct Case
    {
        const char* name;
        QString signature;
        bool labKey;
    };
    // The first two rows alter what the simulator sends while the right key is configured. The
    // third leaves the simulator's signature intact and configures a different key, so that the
    // mismatch lies on the program's side.
    const Case cases[] = {
        {"spoilt signature", "bad", true},
        {"no signature", "none", true},
        {"signed with another key", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty signature stands for no fault at all, so in the third round the simulator signs
        // as usual.
        m_lab.SetFaults(c.signature.isEmpty() ? QJsonObject{} : QJsonObject{{"signature", c.signature}});
        QByteArray other = m_lab.PublicKey();
        // Flipping the lowest bit of the first byte gives a key of the same length that differs
        // from the simulator's; a byte 0x10, for example, becomes 0x11.
        other[0] = char(other[0] ^ 0x01);
        test::ScopedPublisherKey key(c.labKey ? m_lab.PublicKey() : other);
        test::ScriptedPrompter prompter;
        TFrmUpdateDlg dialog(nullptr, &m_launcher);
        dialog.Prepare(true);
        dialog.show();
        Download(dialog);
        // The launcher is shared by all rounds and not cleared, so a start in an earlier round
        // would show up here as well.
        EXPECT_TRUE(m_launcher.started.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(SetupPath()));
        ASSERT_EQ(1, prompter.shown.size());
        EXPECT_EQ(IPrompter::Kind::Error, prompter.shown[0].kind);
        EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("nicht gestartet")))
            << prompter.shown[0].text.toStdString();
        // After the refusal the dialog stays open with its download button back in view, so the
        // user can try again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnDownloadStart"))->isVisible());
    }
}

TEST_F(FrmUpdateDlgTest, ACancelledDownloadStartsNothing)
{
    test::ScopedPublisherKey key(m_lab.PublicKey());
    // The stall holds the download back, so that it is still running when the cancel button is
    // clicked.
    m_lab.SetFaults({{"stall", QJsonObject{{"download", 30}}}});
    test::ScriptedPrompter prompter;
    TFrmUpdateDlg dialog(nullptr, &m_launcher);
    dialog.Prepare(false);
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("btnDownloadStart"))->click();
    // If nothing were running at this point, the click on btnCancel below would not be cancelling
    // a download, so the test ends here.
    ASSERT_TRUE(dialog.IsDownloading());
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("lblStatus"))->isVisible());
    dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    // The click only requests the end; the download may finish its cancelling later, so the checks
    // have to wait for it.
    EXPECT_TRUE(test::WaitUntil([&] { return !dialog.IsDownloading(); }, 50000));
    m_lab.ClearFaults();
    EXPECT_TRUE(m_launcher.started.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(SetupPath()));
    // Cancelling is the user's own choice and brings up neither an error nor a success message.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FrmUpdateDlgTest, DecliningARequiredUpdateAsksAndAnOptionalOneShowsItsReleaseInformation)
{
    struct Case
    {
        IPrompter::Answer answer;
        bool closed;
    };
    // Prepare(true) makes the update a required one, so declining it asks first. No keeps the
    // dialog open, and Yes closes it and goes on without the update.
    for (const Case& c : {Case{IPrompter::Answer::No, false}, Case{IPrompter::Answer::Yes, true}}) {
        test::ScriptedPrompter prompter({c.answer});
        TFrmUpdateDlg dialog(nullptr, &m_launcher);
        dialog.Prepare(true);
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("btnDownloadNo"))->click();
        ASSERT_EQ(1, prompter.shown.size());
        EXPECT_TRUE(prompter.shown[0].text.endsWith(QStringLiteral("Wollen Sie ohne Update fortfahren?")));
        EXPECT_EQ(c.closed, !dialog.isVisible());
    }

    // The text has to be in the settings before the dialog is prepared, because the dialog takes
    // it from there.
    TKvrApplicationSettings::Instance().UpdateInfo().SetReleaseInformation(
        QStringLiteral("Neu in dieser Version:\n- Fotobücher mit Umschlagtext\n- schnellere Vorschau"));
    TFrmUpdateDlg dialog(nullptr, &m_launcher);
    dialog.Prepare(false);
    dialog.show();
    EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(" - Neue Version verfügbar")));
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("pnlError"))->isVisible());
    auto* release = dialog.findChild<QLabel*>(QStringLiteral("lblReleaseInformationOptional"));
    EXPECT_TRUE(release->text().startsWith(QStringLiteral("Neu in dieser Version:")));
    // The text has three lines and the label is four line heights tall. With a line height of 15,
    // for example, that is 60 pixels.
    EXPECT_EQ(QFontMetrics(release->font()).height() * 4, release->height());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("lblReleaseInformationOptional2"))->isVisible());
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("update_program_dialog.png")));

    // Forty lines would need far more room, 600 pixels at a line height of 15, so this reaches the
    // upper limit of 300 for the label's height.
    dialog.SetReleaseInformation(QString(QStringLiteral("Zeile\n")).repeated(40));
    EXPECT_EQ(300, release->height());
}

} // namespace
} // namespace kvr
