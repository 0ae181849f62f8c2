// The cart's plugin commands: which ones the skin shows for an installed or offered plugin, and
// where their clicks go.
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "gui/cart/frawarenkorbpluginpanel.h"
#include "gui/cart/plugincommandcontroller.h"
#include "gui/skincommands/commandframefixture.h"
#include "settings/core/settingsarchive.h"
#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "support/scriptedprompter.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"

namespace kvr {
namespace {

// The order counts. SetUp lays out the buttons in it and Visible reports in it, so an expected
// list has to name plugin.run before plugin.update.
const QStringList kCommands{"plugin.run", "plugin.install", "plugin.update", "plugin.forceUpdate"};

/// A cart skin with the four commands of plugin PLUG and of the built-in INT_EINZELBILD, and a
/// program folder where PLUG may be installed (its build is 2.0.0.10).
class PluginCommandTest : public test::SkinLoaderTest
{
protected:
    // The skin has to be written before Load reads it. The panel is connected to the frame last,
    // when the commands are loaded and both callbacks are in place.
    void SetUp() override
    {
        SkinLoaderTest::SetUp();
        test::UseStagedInstallationConfig();
        ASSERT_TRUE(m_program.isValid());
        QString body;
        // x runs on across both plugins, so the names and positions stay distinct: PLUG gets b0 to
        // b3 at 0 to 210, INT_EINZELBILD gets b4 to b7 at 280 to 490.
        int x = 0;
        for (const QString& id : {QStringLiteral("PLUG"), QStringLiteral("INT_EINZELBILD")}) {
            for (const QString& command : kCommands) {
                body += test::Button(QStringLiteral("b%1").arg(x), command,
                                     QStringLiteral("parameter=\"%1\"").arg(id), x * 70);
                ++x;
            }
        }
        WriteSkin(QStringLiteral("<elements>") + body + QStringLiteral("</elements>"));
        Load();
        m_panel = std::make_unique<TFraAuftragWarenKorbPluginPanel>(m_program.path());
        // The callback reads m_published whenever it is called, so a test can refill the list
        // later without setting the callback again.
        m_panel->SetPublishedPlugins([this] { return m_published; });
        m_panel->SetUpdateDialog([this](TPluginInfo& plugin) {
            m_dialogFor << QStringLiteral("%1 '%2' '%3' %4")
                               .arg(plugin.Settings().Id, plugin.Settings().Version, plugin.DllBuild())
                               .arg(plugin.IsInstalled());
            return m_dialogAnswer;
        });
        m_panel->Connect(m_frame);
    }

    // Puts PLUG's library and descriptor into the program folder. The panel learns of them only
    // through a later RefreshPlugins. A failed ASSERT in here leaves just this helper, and the
    // calling test runs on.
    void Install(const QString& version)
    {
        const QString folder = m_program.path() + QStringLiteral("/plugins/PLUG");
        ASSERT_TRUE(QDir().mkpath(folder));
        // QFile::copy does not overwrite, so a library left by an earlier call would make the copy
        // fail.
        QFile::remove(folder + QStringLiteral("/PLUG.so"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_TEST_PLUGIN_BIN "/buildplugin.so"),
                                folder + QStringLiteral("/PLUG.so")));
        // Only the descriptor's version follows the argument. The build comes from the copied
        // library, so a test varies the build check through the published minimum build instead.
        TSettingsArchive::WriteEntry(
            folder + QStringLiteral("/system.zip"), QStringLiteral("system.xml"),
            QStringLiteral("<system version=\"%1\"><id>PLUG</id><name>Plug</name></system>")
                .arg(version)
                .toUtf8(),
            TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
            TSettingsArchive::WriteMode::NewArchive);
    }

    /// The visible commands of `id`, in the order of kCommands.
    QStringList Visible(const QString& id) const
    {
        // Any state other than csHidden counts as visible, so a command that is shown but disabled
        // would be listed too.
        QStringList visible;
        for (const QString& command : kCommands) {
            if (m_frame.GetSkinCommandState(command, {id}) != csHidden)
                visible << command;
        }
        return visible;
    }

    QTemporaryDir m_program;
    test::TestCommandFrame m_frame{controller};
    // Declared after the folder and the frame, so it is destroyed before both of them.
    std::unique_ptr<TFraAuftragWarenKorbPluginPanel> m_panel;
    std::vector<TSystemSettingsPlugin> m_published;
    QStringList m_dialogFor;
    int m_dialogAnswer = 0;
};

TEST_F(PluginCommandTest, ShowsTheCommandsTheVersionGateAllows)
{
    const struct
    {
        const char* name;
        const char* installed; // descriptor version, or null
        const char* currVersion;
        // An installed version below this turns plugin.update into plugin.forceUpdate: 1.2 against
        // 1.0 is an ordinary update, 1.2 against 1.3 a forced one.
        const char* minVersion;
        const char* minBuild;
        bool listed;
        QStringList visible;
    } cases[] = {
        {"offered, not installed", nullptr, "1.3", "1.0", "", true, {"plugin.install"}},
        {"installed, not offered", "1.2", "", "", "", false, {"plugin.run"}},
        {"newer version", "1.2", "1.3", "1.0", "2.0.0.9", true, {"plugin.run", "plugin.update"}},
        {"below the minimum version", "1.2", "1.3", "1.3", "", true, {"plugin.run", "plugin.forceUpdate"}},
        {"build below the minimum",
         "1.3",
         "1.3",
         "1.0",
         "2.0.0.11",
         true,
         {"plugin.run", "plugin.forceUpdate"}},
        {"current", "1.3", "1.3", "1.0", "2.0.0.10", true, {"plugin.run"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each starts with an empty plugins folder.
        QDir(m_program.path() + QStringLiteral("/plugins")).removeRecursively();
        if (c.installed)
            Install(QString::fromLatin1(c.installed));
        m_published.clear();
        if (c.listed)
            m_published.push_back(
                TSystemSettingsPlugin{"PLUG", "Plug", "", c.currVersion, c.minVersion, c.minBuild});

        // Both calls follow the changes to the folder and the list, so the states read below
        // belong to this case.
        m_panel->RefreshPlugins();
        m_panel->UpdatePluginCommands();

        EXPECT_EQ(Visible(QStringLiteral("PLUG")), c.visible);
        EXPECT_EQ(Visible(QStringLiteral("INT_EINZELBILD")), QStringList{"plugin.run"})
            << "built into the cart";
    }
}

TEST_F(PluginCommandTest, UpdateCommandsOpenTheDialogOrSayWhyNot)
{
    const struct
    {
        const char* name;
        bool installed;
        bool listed;
        int dialogAnswer;
        // The dialog opens for an offered plugin whether or not it is installed. Without an offer
        // it stays closed and a message explains why.
        QStringList dialogFor;
        QStringList messages;
    } cases[] = {
        {"not offered", true, false, 0, {}, {TFraAuftragWarenKorbPluginPanel::NotAvailableText()}},
        {"offered, not installed", false, true, 6, {"PLUG '' '' 0"}, {}},
        {"nothing newer",
         true,
         true,
         0,
         {"PLUG '1.2' '2.0.0.10' 1"},
         {TFraAuftragWarenKorbPluginPanel::NoUpdateText()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the plugin installed by the first case would still be there in the second,
        // which needs it absent.
        QDir(m_program.path() + QStringLiteral("/plugins")).removeRecursively();
        if (c.installed)
            Install(QStringLiteral("1.2"));
        m_published.clear();
        if (c.listed)
            m_published.push_back(TSystemSettingsPlugin{"PLUG", "Plug", "", "1.3", "1.0", ""});
        m_panel->RefreshPlugins();
        m_dialogFor.clear();
        m_dialogAnswer = c.dialogAnswer;
        // A new prompter for each case, so Texts() holds only this case's messages.
        test::ScriptedPrompter prompter;

        // The click goes straight to the controller, so plugin.install is also tried for an
        // installed plugin, where the skin would hide its button.
        m_panel->Commands().CommandClick(m_frame, QStringLiteral("plugin.install"), {QStringLiteral("PLUG")});

        EXPECT_EQ(m_dialogFor, c.dialogFor);
        EXPECT_EQ(prompter.Texts(), c.messages);
    }
}

TEST_F(PluginCommandTest, RunsAnInstalledPluginOneClickAtATime)
{
    Install(QStringLiteral("1.2"));
    m_panel->RefreshPlugins();
    QStringList runs;
    // Runs inside the outer CommandClick, which makes the click below a nested one.
    m_panel->SetOnRunPlugin([&](TPluginInfo& plugin, const QString& data) {
        runs << plugin.Settings().Id + QLatin1Char(' ') + data;
        // A second click while the plugin's window is up goes nowhere.
        m_panel->Commands().CommandClick(m_frame, QStringLiteral("plugin.run"),
                                         {QStringLiteral("PLUG"), QStringLiteral("b")});
        // The rejected inner click must not clear the flag that belongs to the outer one.
        EXPECT_TRUE(m_panel->Commands().IsHandlingClick());
    });

    // The id is found regardless of case, and the second parameter reaches the callback as its
    // data.
    m_panel->Commands().CommandClick(m_frame, QStringLiteral("plugin.run"),
                                     {QStringLiteral("plug"), QStringLiteral("a")});

    // A single entry shows that the nested click with "b" never got as far as the callback.
    EXPECT_EQ(runs, QStringList{"PLUG a"});
    EXPECT_FALSE(m_panel->Commands().IsHandlingClick());
    EXPECT_EQ(
        test::ThrownContext(
            [&] { m_panel->Commands().CommandClick(m_frame, QStringLiteral("plugin.run"), {}); }),
        QStringLiteral(
            "TPluginCommandController.CommandClick: plugin.run | Missing parameter for plugin command"));
    EXPECT_FALSE(m_panel->Commands().IsHandlingClick()) << "an error ends the click too";
}

} // namespace
} // namespace kvr
