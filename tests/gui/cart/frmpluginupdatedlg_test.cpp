// The plugin update dialog against the lab simulator: a newer version installed after its signature
// held, a tampered installer deleted with nothing installed, and the importance of an offer.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "business/plugins/pluginupdater.h"
#include "business/zip/zippacker.h"
#include "gui/cart/frmpluginupdatedlg.h"
#include "platform/net/httpclient.h"
#include "settings/core/settingsarchive.h"
#include "settings/plugins/plugininfo.h"
#include "support/labsimfixture.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "support/skinclick.h"

namespace kvr {
namespace {

// Writes a plugin descriptor, a new archive with system.xml as its one entry, under the settings
// password. The version attribute is what a loaded TPluginInfo returns as its version, so the same
// helper makes both the installed 1.0 and the offered 1.1.
void WriteDescriptor(const QString& path, const QString& version)
{
    TSettingsArchive::WriteEntry(
        path, QStringLiteral("system.xml"),
        QStringLiteral("<system version=\"%1\"><id>beispiel</id><name>Beispiel-Assistent</name>"
                       "</system>")
            .arg(version)
            .toUtf8(),
        TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
        TSettingsArchive::WriteMode::NewArchive);
}

/// A program folder with the sample plugin at version 1.0, and the lab offering 1.1 of it.
class PluginUpdateDialogTest : public testing::Test
{
protected:
    // Installs the plugin at 1.0 in a temporary folder, loads it, and then prepares the lab's
    // installer and offer for 1.1. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        test::UseStagedInstallationConfig();
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        ASSERT_TRUE(m_dir.isValid());
        const QString folder = PluginsDir() + QStringLiteral("/beispiel");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A real plugin library is copied, since TPluginInfo loads it and Environment() asks it
        // for its build.
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/plugins/beispiel/beispiel.so"),
                                folder + QStringLiteral("/beispiel.so")));
        WriteDescriptor(folder + QStringLiteral("/system.zip"), QStringLiteral("1.0"));
        m_plugin = std::make_unique<TPluginInfo>(folder + QStringLiteral("/beispiel.so"), m_dir.path());
        m_plugin->Load();

        // The installer the lab serves: the plugin's folder at version 1.1, and an entry that must stay out.
        const QString staging = m_dir.path() + QStringLiteral("/staging");
        ASSERT_TRUE(QDir().mkpath(staging));
        WriteDescriptor(staging + QStringLiteral("/system.zip"), QStringLiteral("1.1"));
        ASSERT_TRUE(QDir().mkpath(m_lab.StateDir() + QStringLiteral("/plugins")));
        // The archive goes into the lab's state folder, from where the lab serves it as the
        // download.
        TZipPacker packer(m_lab.StateDir() + QStringLiteral("/plugins/beispiel"), QByteArray());
        // Entry names start with the plugin's folder. The library is the installed one unchanged;
        // only the descriptor differs, so a successful update shows solely in the version that
        // system.zip carries.
        packer.AddFile(QStringLiteral("beispiel/beispiel.so"), folder + QStringLiteral("/beispiel.so"));
        packer.AddFile(QStringLiteral("beispiel/system.zip"), staging + QStringLiteral("/system.zip"));
        packer.AddFile(QStringLiteral("anderer/anderer.so"), folder + QStringLiteral("/beispiel.so"));
        packer.Write(true);
        m_lab.SetLab(QJsonObject{
            {"plugins",
             QJsonObject{{"beispiel", QJsonObject{{"version", "1.1"},
                                                  {"level", 1},
                                                  {"releaseinformation", "Schnellere Vorschaubilder."}}}}}});
    }

    QString PluginsDir() const { return m_dir.path() + QStringLiteral("/plugins"); }
    QString UpdateDir() const { return m_dir.path() + QStringLiteral("/update"); }

    // Builds a new environment for each dialog, because the HTTP client in it is uniquely owned
    // and moves into the dialog. Version and build come from m_plugin, which must be loaded by
    // then.
    TFrmPluginUpdateDlg::TEnvironment Environment() const
    {
        TFrmPluginUpdateDlg::TEnvironment env;
        env.request = TPluginServiceRequest{m_lab.ServiceHost(),
                                            m_lab.Url(QStringLiteral("plugindownload")),
                                            QStringLiteral("beispiel"),
                                            m_plugin->Settings().Version,
                                            m_plugin->DllBuild(),
                                            QStringLiteral("kvr"),
                                            1,
                                            QStringLiteral("UK")};
        env.client = std::make_unique<THttpClient>();
        env.updateDir = UpdateDir();
        env.pluginsDir = PluginsDir();
        env.publicKey = m_lab.PublicKey();
        env.currVersion = QStringLiteral("1.1");
        // Equal to the build the plugin itself reports, so by default the installed build has not
        // expired and an offer depends on the version alone.
        env.minBuild = QStringLiteral("1.0.0.1");
        return env;
    }

    // Loads the plugin afresh from disk. m_plugin keeps what it read earlier, so it could not show
    // whether the files themselves were replaced.
    QString InstalledVersion() const
    {
        TPluginInfo installed(PluginsDir() + QStringLiteral("/beispiel/beispiel.so"), m_dir.path());
        installed.Load();
        return installed.Settings().Version;
    }

    test::ScopedLog m_log;
    LabSimFixture m_lab;
    QTemporaryDir m_dir;
    // Declared after m_dir, so it is destroyed before the temporary folder with its library is
    // removed.
    std::unique_ptr<TPluginInfo> m_plugin;
};

TEST_F(PluginUpdateDialogTest, InstallsTheNewerVersionOnceItsSignatureHolds)
{
    test::ScriptedPrompter prompter;
    TFrmPluginUpdateDlg dialog(nullptr, *m_plugin, Environment());
    ASSERT_TRUE(dialog.Prepare());
    EXPECT_EQ(dialog.SeverityLabel().text(), QStringLiteral("Dringend"));
    EXPECT_EQ(dialog.NameLabel().text(), QStringLiteral("Beispiel-Assistent"));
    dialog.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(dialog.grab().save(screenshots + QStringLiteral("plugin_update_dialog.png")));

    dialog.DownloadButton().click();
    // The wait also ends on a message, so a failed update stops it early and the check below can
    // print the text as the cause.
    ASSERT_TRUE(test::WaitUntil(
        [&] { return dialog.result() == TFrmPluginUpdateDlg::Installed || !prompter.shown.isEmpty(); }));

    EXPECT_EQ(dialog.result(), TFrmPluginUpdateDlg::Installed) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(m_plugin->Settings().Version, QStringLiteral("1.1"))
        << "the plugin's information is read again";
    // Checked on disk in addition to the dialog's own m_plugin above: the files and the object in
    // memory must both have moved to 1.1.
    EXPECT_EQ(InstalledVersion(), QStringLiteral("1.1"));
    EXPECT_FALSE(QFileInfo::exists(PluginsDir() + QStringLiteral("/anderer")))
        << "only the plugin's own folder";
    EXPECT_FALSE(QFileInfo::exists(dialog.SignedFile()));
    const auto downloads = m_lab.RequestsFor(QStringLiteral("plugindownload.download"));
    ASSERT_EQ(downloads.size(), 1);
    // The build "1.0.0.1" and every other value reach the service percent-encoded.
    EXPECT_TRUE(
        downloads[0].value("rawquery").toString().contains("name=beispiel&version=1.0&build=1.0.0.1"));
}

TEST_F(PluginUpdateDialogTest, DeletesATamperedInstallerAndInstallsNothing)
{
    // Three ways for the signature check to fail: a spoilt signature, none at all, and an
    // undisturbed download for which the dialog has no key. All three must end the same way.
    const struct
    {
        const char* name;
        QJsonObject faults;
        bool withKey;
    } cases[] = {
        {"spoilt signature", QJsonObject{{"signature", "bad"}}, true},
        {"no signature", QJsonObject{{"signature", "none"}}, true},
        {"no key of the lab", QJsonObject{}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_lab.SetFaults(c.faults);
        test::ScriptedPrompter prompter;
        TFrmPluginUpdateDlg::TEnvironment env = Environment();
        if (!c.withKey)
            env.publicKey.clear();
        TFrmPluginUpdateDlg dialog(nullptr, *m_plugin, std::move(env));
        ASSERT_TRUE(dialog.Prepare());
        dialog.show();

        dialog.DownloadButton().click();
        // Two waits, because the message may appear before the download state is reset. The checks
        // on files and panels need both to be over.
        ASSERT_TRUE(test::WaitUntil([&] { return !prompter.shown.isEmpty(); }));
        ASSERT_TRUE(test::WaitUntil([&] { return !dialog.IsDownloading(); }));

        // value(0) gives an empty string if nothing was shown, so the check fails with a readable
        // message and does not index into an empty list.
        EXPECT_TRUE(
            prompter.Texts().value(0).startsWith(QStringLiteral("Fehler beim Installieren des Update.")))
            << prompter.Texts().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(dialog.SignedFile()));
        // Both files must go, the signed download and the one behind CheckedFile(), so that no
        // rejected installer stays in the update folder.
        EXPECT_FALSE(QFileInfo::exists(dialog.CheckedFile()));
        EXPECT_EQ(InstalledVersion(), QStringLiteral("1.0"));
        EXPECT_TRUE(dialog.DialogPanel().isVisible());
        EXPECT_FALSE(dialog.ManualButton().isVisible()) << "nothing unchecked is offered for a manual run";
        // 0 is the result a QDialog starts with. Together with the visible panel above it shows
        // that the dialog is still open and was not closed as installed.
        EXPECT_EQ(dialog.result(), 0);
    }
}

TEST_F(PluginUpdateDialogTest, ACancelledDownloadLeavesNothingBehind)
{
    // Holds the download back in the lab, so that the click on Cancel lands while it is still
    // running.
    m_lab.SetFaults(QJsonObject{{"stall", QJsonObject{{"plugindownload.download", 30}}}});
    test::ScriptedPrompter prompter;
    TFrmPluginUpdateDlg dialog(nullptr, *m_plugin, Environment());
    ASSERT_TRUE(dialog.Prepare());
    dialog.show();

    dialog.DownloadButton().click();
    // Holds as soon as click() returns, without a turn of the event loop, so Cancel is reachable
    // from the start.
    EXPECT_TRUE(dialog.IsDownloading());
    EXPECT_TRUE(dialog.DownloadPanel().isVisible());
    dialog.findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    // The cancelled download winds down through the event loop, so the end is awaited and not
    // expected straight after the click.
    ASSERT_TRUE(test::WaitUntil([&] { return !dialog.IsDownloading() && dialog.DialogPanel().isVisible(); }));
    m_lab.ClearFaults();

    // Only the first line of the message is compared; anything after the line break may vary.
    EXPECT_EQ(prompter.Texts().value(0).section('\n', 0, 0),
              QStringLiteral("Der Download wurde abgebrochen."));
    EXPECT_FALSE(QFileInfo::exists(dialog.SignedFile()));
    EXPECT_FALSE(dialog.ManualButton().isVisible());
    EXPECT_EQ(InstalledVersion(), QStringLiteral("1.0"));
}

TEST_F(PluginUpdateDialogTest, NamesTheImportanceAndOffersNothingWithoutANewerVersion)
{
    const struct
    {
        QJsonObject entry;
        QString minBuild;
        bool offered;
        QString severity;
    } cases[] = {
        {QJsonObject{{"version", "1.1"}, {"level", 7}}, QStringLiteral("1.0.0.1"), true,
         QStringLiteral("Unbekannt")},
        {QJsonObject{{"version", "1.1"}}, QStringLiteral("1.0.0.1"), true, QStringLiteral("Erforderlich")},
        {QJsonObject{{"version", "1.0"}, {"level", 3}}, QStringLiteral("1.0.0.1"), false, QString()},
        // An expired build is offered as required even when the service knows nothing newer.
        {QJsonObject{{"version", "1.0"}, {"level", 3}}, QStringLiteral("1.0.0.2"), true,
         QStringLiteral("Erforderlich")},
    };
    for (const auto& c : cases) {
        m_lab.SetLab(QJsonObject{{"plugins", QJsonObject{{"beispiel", c.entry}}}});
        TFrmPluginUpdateDlg::TEnvironment env = Environment();
        env.minBuild = c.minBuild;
        TFrmPluginUpdateDlg dialog(nullptr, *m_plugin, std::move(env));
        EXPECT_EQ(dialog.Prepare(), c.offered) << c.severity.toStdString();
        // Without an offer the label is not checked, which is why that row leaves the severity
        // empty.
        if (c.offered) {
            EXPECT_EQ(dialog.SeverityLabel().text(), c.severity);
        }
    }
}

} // namespace
} // namespace kvr
