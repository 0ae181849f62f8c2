// The support dialog of the edition, sending to the lab simulator.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

#include <gtest/gtest.h>

#include "app/kvr/gui/support/frmsupportkvrdlg.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/support/supportrequest.h"
#include "gui/support/frasupporttopicauswahl.h"
#include "support/labapplicationfixture.h"
#include "support/recordingmainwindowdialogs.h"
#include "support/recordingurlopener.h"
#include "support/scriptedprompter.h"
#include "system/logfile.h"

namespace kvr {
namespace {

// Sends support requests from the real dialog to a lab simulator and compares the dialog's state
// with what the simulator recorded. UseEmail builds an application home and a fresh dialog on it,
// SendAndWait turns the asynchronous sending into a plain yes or no, and Posts returns the
// requests that reached the lab. Errors, broken transfers and delays come from faults set in the
// simulator before sending. Strings turns a JSON array into a list, so that part names can be
// compared in order.
QStringList Strings(const QJsonValue& value)
{
    QStringList result;
    for (const QJsonValue& v : value.toArray())
        result << v.toString();
    return result;
}

class FrmSupportKvrDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lab must be running before UseEmail, which builds the application home on it.
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        UseEmail(QStringLiteral("kunde@example.de"));
    }
    void TearDown() override
    {
        // The dialog goes before the home, since it works with the application settings that the
        // home provides.
        m_dialog.reset();
        m_home.reset();
    }

    void UseEmail(const QString& email)
    {
        m_dialog.reset();
        // Both old objects are released before new ones are made. Assigning alone would build the
        // second home while the first is still alive.
        m_home.reset();
        m_home = std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()}, email);
        TKvrApplicationSettings::Instance().KvrUserSettings().Customer().Name =
            QStringLiteral("Erika Muster");
        // Puts a line into the log, so there is something to send while the log box is ticked.
        TLogFile::Instance().Log(QStringLiteral("Test start"), TLogLevel::Information);
        m_dialog = std::make_unique<TFrmSupportKvrDlg>(m_dialogs, m_opener);
        m_dialog->Prepare(true);
        // Points both folders of the request at the test's work folder, so its folder listings do
        // not depend on the machine.
        m_dialog->SetRequestHook(
            [this](TSupportRequest& request) { request.SetFolders(m_work.path(), m_work.path()); });
    }

    QString MakeFile(const QString& name, int size)
    {
        const QString path = QDir(m_work.path()).filePath(name);
        QFile file(path);
        // The fatal form of this check cannot be used in a function that returns a value. The file
        // is flushed and closed when the function returns.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'k'));
        return path;
    }

    /// Clicks "Senden" and waits until the attempt ended; true when it was sent.
    bool SendAndWait()
    {
        // Stays empty until the signal arrives, which tells an attempt without an outcome from one
        // that reported failure.
        std::optional<bool> sent;
        QEventLoop loop;
        // Connected before the click, because the signal may already come while the click is
        // handled.
        const auto connection =
            QObject::connect(m_dialog.get(), &TFrmSupportDlg::SendingFinished, &loop, [&](bool ok) {
                sent = ok;
                loop.quit();
            });
        m_dialog->btnSend()->click();
        // An attempt refused for missing input never starts sending, so waiting for its signal
        // would only run into the timeout. The loop is also skipped when the signal has already
        // come.
        if (!sent && m_dialog->Sending()) {
            QTimer::singleShot(50000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // The slot refers to local variables and the dialog lives on, so a later attempt must not
        // reach it.
        QObject::disconnect(connection);
        // Refusal, timeout and failed sending all give false here.
        return sent.value_or(false);
    }

    QList<QJsonObject> Posts() const { return m_lab.RequestsFor(QStringLiteral("support")); }

    LabSimFixture m_lab;
    QTemporaryDir m_work;
    std::unique_ptr<test::LabApplicationHome> m_home;
    test::RecordingMainWindowDialogs m_dialogs;
    test::RecordingUrlOpener m_opener;
    // Declared last and so destroyed first, before the dialogs and the opener it was given.
    std::unique_ptr<TFrmSupportKvrDlg> m_dialog;
};

TEST_F(FrmSupportKvrDlgTest, ShowsTheCustomerAndSendsTheRequestWithItsAttachments)
{
    EXPECT_EQ(m_dialog->edtName()->text(), QStringLiteral("Erika Muster"));
    EXPECT_EQ(m_dialog->edtEmailAdresse()->text(), QStringLiteral("kunde@example.de"));
    EXPECT_TRUE(m_dialog->edtEmailAdresse()->isReadOnly());
    EXPECT_EQ(m_dialog->FraTopic()->cbxTopic()->count(), 7);
    EXPECT_TRUE(m_dialog->chkLogFile()->isChecked());

    m_dialog->FraTopic()->cbxTopic()->setCurrentIndex(1);
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Die Bilder fehlen im Auftrag."));
    // zeta.txt is added first and alpha.jpg second. The grid sorts them by name, but the request
    // further down carries them in the order they were added.
    const QString later = MakeFile(QStringLiteral("zeta.txt"), 3000);
    const QString earlier = MakeFile(QStringLiteral("alpha.jpg"), 2 * 1024 * 1024 + 100);
    // Takes the place of the file dialog, so the button's click runs through without a user.
    m_dialog->SetFileChooser([&later] { return later; });
    m_dialog->findChild<QPushButton*>(QStringLiteral("btnFileAdd"))->click();
    m_dialog->AddAttachment(earlier);
    QTableWidget* grid = m_dialog->grdAttachments();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("alpha.jpg"));
    // Sizes are shown in units of 1024 bytes with a dot for thousands: 2,097,252 bytes give about
    // 2048.1 and so 2.048, and the 3000 bytes below give about 2.9 and so 3.
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("2.048"));
    EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("3"));

    m_dialog->show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(m_dialog->grab().save(screenshots + QStringLiteral("support_dialog.png")));

    // Over HTTP the 2 MB file goes into the request itself.
    TApplicationSettings::Instance().UserSettings().Internet().Protocol =
        TInternetUserSettingsProtocol::ipHttp;
    EXPECT_TRUE(SendAndWait());
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(Strings(posts[0]["parts"]).mid(0, 4), (QStringList{"name", "email", "title", "description"}));
    EXPECT_EQ(Strings(posts[0]["parts"]).mid(4, 3), (QStringList{"dirdumpapp", "dirdumpuser", "log"}));
    // The attachments are counted from the end, as other files may stand before them in the list.
    const QJsonArray files = posts[0]["files"].toArray();
    EXPECT_EQ(files[files.size() - 2].toObject()["filename"].toString(), QStringLiteral("zeta.txt"));
    EXPECT_EQ(files.last().toObject()["filename"].toString(), QStringLiteral("alpha.jpg"));
    EXPECT_EQ(posts[0]["form"].toObject()["title"].toString(), QStringLiteral("Frage zu einem Auftrag"));
}

TEST_F(FrmSupportKvrDlgTest, AMissingInputOrEmailKeepsTheDialogOpenWithoutARequest)
{
    {
        // The block removes this prompter, so the second one below starts with an empty list.
        test::ScriptedPrompter prompter;
        m_dialog->edtDescription()->setPlainText(QString());
        EXPECT_FALSE(SendAndWait());
        EXPECT_EQ(prompter.Texts(), QStringList{"Bitte geben Sie eine Beschreibung ein."});
    }
    // This builds a new dialog, so the description has to be entered again. The lab stays the
    // same, and the last check therefore covers both attempts.
    UseEmail(QString());
    test::ScriptedPrompter prompter;
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Hilfe"));
    EXPECT_FALSE(SendAndWait());
    EXPECT_EQ(prompter.Texts(),
              QStringList{QStringLiteral(
                  "Sie habe noch keine E-Mail Adresse in den Programm Einstellungen eingeben.\n"
                  "Bitte tragen Sie diese dort ein um eine Supportanfrage schicken zu können.")});
    EXPECT_TRUE(Posts().isEmpty());
}

TEST_F(FrmSupportKvrDlgTest, ATransmissionErrorKeepsTheDialogOpenAndOffersTheSettings)
{
    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"support", "FAILED"}}}});
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Geht nicht."));
    m_dialog->chkLogFile()->setChecked(false);
    EXPECT_FALSE(SendAndWait());
    // The dialog is never shown in this test, so isVisible() would be false for the button in any
    // case. isHidden() tells whether the button itself is hidden.
    EXPECT_FALSE(m_dialog->btnConfig()->isHidden());
    EXPECT_TRUE(m_dialog->btnSend()->isEnabled());
    EXPECT_NE(m_dialog->result(), QDialog::Accepted);
    m_dialog->btnConfig()->click();
    EXPECT_EQ(m_dialogs.calls, QStringList{"setup 2"});

    m_lab.ClearFaults();
    // The same dialog sends again without new input, which shows that a failure leaves the entries
    // and the button usable.
    EXPECT_TRUE(SendAndWait());
    // The failed attempt also reached the lab and was recorded, so 1 + 1 = 2.
    EXPECT_EQ(Posts().size(), 2);
}

TEST_F(FrmSupportKvrDlgTest, LargeFilesGoByFtpFirstWithTheirProgress)
{
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Große Datei anbei."));
    m_dialog->chkLogFile()->setChecked(false);
    m_dialog->AddAttachment(MakeFile(QStringLiteral("gross.bin"), 1000001));
    EXPECT_TRUE(SendAndWait());
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    // The file is not among the parts; the description carries a link to it instead.
    EXPECT_EQ(Strings(posts[0]["parts"]), (QStringList{"name", "email", "title", "description"}));
    EXPECT_TRUE(posts[0]["form"].toObject()["description"].toString().contains(
        QStringLiteral("\n\nExterne Dateien:\nhttp://")));
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp.stop")).size(), 1);
}

TEST_F(FrmSupportKvrDlgTest, AFailedFtpTransferFallsBackToTheRequest)
{
    m_lab.SetFaults(QJsonObject{{"ftpdropstor", 10}});
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Große Datei anbei."));
    m_dialog->chkLogFile()->setChecked(false);
    m_dialog->AddAttachment(MakeFile(QStringLiteral("gross.bin"), 1000001));
    EXPECT_TRUE(SendAndWait());
    const QList<QJsonObject> posts = Posts();
    ASSERT_EQ(posts.size(), 1);
    // After the broken transfer the same file travels as attachment0, and the description must not
    // mention an external file.
    EXPECT_EQ(Strings(posts[0]["parts"]),
              (QStringList{"name", "email", "title", "description", "attachment0"}));
    EXPECT_FALSE(
        posts[0]["form"].toObject()["description"].toString().contains(QStringLiteral("Externe Dateien")));
    // The stop request is sent once after a failed transfer too, just as after a good one.
    EXPECT_EQ(m_lab.RequestsFor(QStringLiteral("prepareftp.stop")).size(), 1);
}

TEST_F(FrmSupportKvrDlgTest, CancelEndsARunningRequestAndClosesTheDialog)
{
    m_lab.SetFaults(QJsonObject{{"stall", QJsonObject{{"support", 40}}}});
    m_dialog->edtDescription()->setPlainText(QStringLiteral("Bitte warten."));
    m_dialog->chkLogFile()->setChecked(false);
    std::optional<bool> sent;
    QEventLoop loop;
    // Wired by hand instead of through SendAndWait, because the test has to look at the dialog and
    // cancel while the request is running.
    QObject::connect(m_dialog.get(), &TFrmSupportDlg::SendingFinished, &loop, [&](bool ok) {
        sent = ok;
        loop.quit();
    });
    m_dialog->btnSend()->click();
    // If nothing were being sent there would be nothing to cancel, so the test stops here instead
    // of waiting in the loop.
    ASSERT_TRUE(m_dialog->Sending());
    EXPECT_FALSE(m_dialog->btnSend()->isEnabled());
    // The lab holds the answer back; the customer cancels meanwhile.
    const test::LogCapture log;
    // The timer fires only inside loop.exec(), so the cancel arrives while the request is waiting
    // for its answer. The second timer ends the loop if no signal comes.
    QTimer::singleShot(300, m_dialog.get(),
                       [this] { m_dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    QTimer::singleShot(50000, &loop, &QEventLoop::quit);
    loop.exec();
    m_lab.ClearFaults();
    ASSERT_TRUE(sent.has_value());
    // A cancel is reported through the same signal as any other end, with false.
    EXPECT_FALSE(*sent);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog->Sending());
    // Cancelling is an ordinary way to end a request and must not be logged as an exception.
    EXPECT_FALSE(log.Lines().contains(QStringLiteral("Exception dump"))) << log.Lines().toStdString();
}

} // namespace
} // namespace kvr
