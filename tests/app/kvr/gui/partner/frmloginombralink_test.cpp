// The partner portal's login window against the lab simulator.
#include <QDir>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/kvr/business/partner/ombralinklogonprocessor.h"
#include "app/kvr/gui/partner/frmloginombralink.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "settings/core/installationconfig.h"
#include "support/labapplicationfixture.h"
#include "support/recordingmainwindowdialogs.h"
#include "support/recordingurlopener.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

// Drives the login dialog through its widgets against a lab server that knows one partner account.
// The fixture starts the lab, builds an application home on the lab's host and then creates the
// dialog over two recorders, one for calls to other dialogs and one for opened addresses. The
// tests fill the fields or click a button by its object name, then judge the outcome by the
// dialog's result code, the prompts shown, the requests the lab has counted and the customer in
// the user settings.
class FrmLoginOmbralinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed start ends SetUp here and the test body is skipped. TearDown still runs then
        // and resets two pointers that are still null.
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        m_home =
            std::make_unique<test::LabApplicationHome>(m_lab, QStringList{m_lab.ServiceHost()}, QString());
        // First and last name are separate here; an accepted login is expected to store them
        // joined, as "Erika Muster".
        m_lab.SetLab(QJsonObject{{"partners", QJsonObject{{"erika", QJsonObject{{"password", "geheim"},
                                                                                {"firstname", "Erika"},
                                                                                {"lastname", "Muster"},
                                                                                {"city", "Linz"}}}}}});
        m_dialog = std::make_unique<TFrmLoginOmbralink>(m_dialogs, m_opener);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the dialog goes while the application home it was created under
        // still exists.
        m_dialog.reset();
        m_home.reset();
    }

    // The name must be the object name of a push button in the dialog. Tests read the outcome on
    // the next line, so they rely on the click having done its work when it returns.
    void Click(const char* name) { m_dialog->findChild<QPushButton*>(QLatin1String(name))->click(); }
    // A running total for the lab's whole life, so a test that wants the requests of one click has
    // to subtract an earlier value.
    qsizetype Logins() const { return m_lab.RequestsFor(QStringLiteral("ombralinklogin")).size(); }

    LabSimFixture m_lab;
    std::unique_ptr<test::LabApplicationHome> m_home;
    test::RecordingMainWindowDialogs m_dialogs;
    test::RecordingUrlOpener m_opener;
    std::unique_ptr<TFrmLoginOmbralink> m_dialog;
};

TEST_F(FrmLoginOmbralinkTest, AnAcceptedLoginClosesWithOk)
{
    EXPECT_EQ(m_dialog->findChild<QLabel*>(QStringLiteral("lblUserSuffix"))->text(),
              QLatin1Char('@') + TInstallationConfig::Instance().PartnerMailDomain());
    EXPECT_EQ(m_dialog->edtPassword()->echoMode(), QLineEdit::Password);
    m_dialog->edtUser()->setText(QStringLiteral("erika"));
    m_dialog->edtPassword()->setText(QStringLiteral("geheim"));
    m_dialog->show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    // The folder has to exist first, because saving the picture does not create it.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(m_dialog->grab().save(screenshots + QStringLiteral("partner_login.png")));

    // No answers are scripted, since an accepted login must not ask or report anything.
    test::ScriptedPrompter prompter;
    Click("btnLogin");
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Texts().isEmpty());
    EXPECT_EQ(TKvrApplicationSettings::Instance().KvrUserSettings().Customer().Name,
              QStringLiteral("Erika Muster"));
}

TEST_F(FrmLoginOmbralinkTest, MissingInputOrARejectedLoginKeepsTheDialogOpen)
{
    const struct
    {
        const char* user;
        const char* password;
        const char* message;
        // Expected for this one click: missing input is caught before the lab is contacted (0),
        // while a wrong password costs one request (1).
        qsizetype requests;
    } cases[] = {
        {"", "geheim", "Bitte geben Sie Ihren Benutzernamen ein.", 0},
        {"erika", "", "Bitte geben Sie Ihr Passwort ein.", 0},
        {"erika", "falsch",
         "Die Anmeldung ist fehlgeschlagen. Wahrscheinlich haben Sie Ihren Benutzernamen oder Ihr Passwort "
         "falsch "
         "eingegeben.",
         1},
    };
    for (const auto& c : cases) {
        // The cases share one lab and one dialog, so requests are counted as a difference.
        const qsizetype before = Logins();
        test::ScriptedPrompter prompter;
        m_dialog->edtUser()->setText(QString::fromUtf8(c.user));
        m_dialog->edtPassword()->setText(QString::fromUtf8(c.password));
        Click("btnLogin");
        EXPECT_EQ(prompter.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(Logins() - before, c.requests) << c.message;
        EXPECT_NE(m_dialog->result(), QDialog::Accepted);
    }
    EXPECT_NE(TKvrApplicationSettings::Instance().KvrUserSettings().Customer().Name,
              QStringLiteral("Erika Muster"));
}

TEST_F(FrmLoginOmbralinkTest, APortalErrorIsShownWithItsMessage)
{
    // The credentials below are the valid ones, so the failure can only come from this fault.
    m_lab.SetFaults(QJsonObject{{"httpcode", QJsonObject{{"ombralinklogin", 503}}}});
    test::ScriptedPrompter prompter;
    m_dialog->edtUser()->setText(QStringLiteral("erika"));
    m_dialog->edtPassword()->setText(QStringLiteral("geheim"));
    Click("btnLogin");
    // Fatal on purpose, because the lines below index the first prompt.
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Error);
    EXPECT_TRUE(
        prompter.shown[0].text.startsWith(QStringLiteral("Es ist ein Fehler beim Anmelden aufgetreten.")));
    EXPECT_TRUE(prompter.shown[0].text.contains(QStringLiteral("503")))
        << prompter.shown[0].text.toStdString();
    // The error text must not leak the password's hash. It is computed with the processor's own
    // function, so the check follows a change of the hashing.
    EXPECT_FALSE(
        prompter.shown[0].text.contains(TOmbralinkLogonProcessor::PasswordHash(QStringLiteral("geheim"))));
}

TEST_F(FrmLoginOmbralinkTest, SettingsAndNewAccountOpenTheirPlaces)
{
    Click("btnSetup");
    // Mode 2 is the one in which the settings dialog shows its internet page.
    EXPECT_EQ(m_dialogs.calls, QStringList{"setup 2"});
    Click("btnNewUser");
    ASSERT_EQ(m_opener.opened.size(), 1);
    EXPECT_TRUE(m_opener.opened[0].endsWith(QStringLiteral("/partner/newuser.php")));
}

} // namespace
} // namespace kvr
