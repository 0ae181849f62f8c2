// The customer's e-mail and member-number rules, the working-folder patterns and the base class's
// own answers.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "app/kvr/settings/user/kvruser.h"
#include "settings/user/usersettings.h"
#include "settings/user/workingdirectoryusersettings.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/logfile.h"

namespace kvr {
namespace {

// Checks when a customer's e-mail or member number counts as changed, how folder patterns turn
// into paths and kinds, and what the base settings class answers by itself. The customer tests run
// short sequences on one object, where each step relies on the state left by the one before. The
// folder tests share a fixture that creates the home folder first and then compare against the
// program and home folders asked for at run time, so no machine path is fixed in the expectations.
TEST(KvrUserTest, OnlyARealChangeOfTheEmailNotifies)
{
    TKvrUser user;
    int notified = 0;
    const TNotifyEvent event = TNotifyEvent::Make(&notified, "count", [&](void*) { ++notified; });
    user.Changed().Attach(event);

    EXPECT_TRUE(user.IsEmpty());
    user.SetEmail(QStringLiteral("a@example.invalid"));
    EXPECT_EQ(notified, 1);
    user.SetEmail(QStringLiteral("a@example.invalid"));
    EXPECT_EQ(notified, 1) << "the same address notifies nobody";
    user.SetEmail(QStringLiteral("A@example.invalid"));
    EXPECT_EQ(notified, 2) << "addresses are compared exactly";
    EXPECT_FALSE(user.IsEmpty());
    user.SetEmail(QString());
    EXPECT_EQ(notified, 3);
    EXPECT_TRUE(user.IsEmpty()) << "no address is the offline mode";
    // The handler counts into a local variable by reference, so it is detached before that
    // variable goes out of scope. The user is declared earlier and is therefore destroyed later
    // than the counter.
    user.Changed().Detach(event);
}

TEST(KvrUserTest, ANewMemberNumberNeedsASynchronisationOnlyWithAnEmail)
{
    TKvrUser user;
    // The number is stored even without an address; only the request for a synchronisation is held
    // back.
    user.SetMemberNumber(QStringLiteral("100"));
    EXPECT_FALSE(user.SynchronizationRequired) << "no e-mail address";
    EXPECT_EQ(user.MemberNumber(), QStringLiteral("100"));

    user.SetEmail(QStringLiteral("a@example.invalid"));
    // The address was set after the number, and the flag is still false here. So neither adding an
    // address nor repeating "100" asks for a synchronisation, only the change to "101" does.
    user.SetMemberNumber(QStringLiteral("100"));
    EXPECT_FALSE(user.SynchronizationRequired) << "the same number";
    user.SetMemberNumber(QStringLiteral("101"));
    EXPECT_TRUE(user.SynchronizationRequired);
    EXPECT_EQ(user.MemberNumber(), QStringLiteral("101"));
}

class WorkingDirectoryTest : public ::testing::Test
{
protected:
    // The m_home member is constructed before SetUp runs and destroyed after the test, so the home
    // folder is asked for and created while it exists. Missing parent folders are created too.
    void SetUp() override { QDir().mkpath(TLogFile::GetHomeDir()); }

    static QString AppDir() { return QCoreApplication::applicationDirPath(); }
    static QString HomeDir() { return TLogFile::GetHomeDir(); }

    test::ScopedDataHome m_home;
};

TEST_F(WorkingDirectoryTest, PatternsResolveToFoldersEndingInASeparator)
{
    // Each case is a pattern, a subfolder and the expected path. Placeholders ignore case, an
    // empty pattern means the home folder, and exactly one separator stands between the parts and
    // at the end: "%HomeDir%/" with "update" gives the home folder plus "/update/". The text
    // %plugindir% is not replaced here and only gets the separator.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"%APPDIR%/daten", "", AppDir() + "/daten/"},
        {"%appdir%", "save", AppDir() + "/save/"},
        {"%homedir%", "temp", HomeDir() + "/temp/"},
        {"%HomeDir%/", "update", HomeDir() + "/update/"},
        {"/srv/kvr", "vorlagen.usr", "/srv/kvr/vorlagen.usr/"},
        {"/srv/kvr/", "", "/srv/kvr/"},
        {"%plugindir%", "", "%plugindir%/"},
        {"", "temp", HomeDir() + "/temp/"},
    };
    for (const auto& [pattern, sub, expected] : cases)
        EXPECT_EQ(TWorkingDirectoryUserSettings::SolveDir(pattern, sub), expected) << pattern.toStdString();

    TWorkingDirectoryUserSettings home(2);
    EXPECT_EQ(home.GetTempDir(), HomeDir() + "/temp/");
    EXPECT_EQ(home.GetSaveDir(), HomeDir() + "/save/");
    EXPECT_EQ(home.GetUserTemplateDir(), HomeDir() + "/vorlagen.usr/");
    EXPECT_EQ(home.GetProjectTemplateDir(), HomeDir() + "/vorlagen.prj/");
    EXPECT_EQ(home.GetUpdateDir(), HomeDir() + "/update/");
}

TEST_F(WorkingDirectoryTest, KindsAndAFixedFolderThatNoLongerFollowsTheProgram)
{
    // The kind is derived from the pattern: 0 for %appdir% and %plugindir%, 2 for a pattern
    // starting with %homedir% in any case or for an empty one, and 3 for a plain path.
    const std::vector<std::pair<QString, int>> kinds = {
        {"%appdir%", 0}, {"%plugindir%", 0}, {"%homedir%", 2}, {"%HOMEDIR%/x", 2}, {"/srv/kvr", 3}, {"", 2},
    };
    for (const auto& [pattern, kind] : kinds) {
        TWorkingDirectoryUserSettings dir;
        dir.SetPattern(pattern);
        EXPECT_EQ(dir.GetKind(), kind) << pattern.toStdString();
    }

    TWorkingDirectoryUserSettings dir(0);
    EXPECT_EQ(dir.Pattern(), QStringLiteral("%appdir%"));
    // Switching to kind 3 replaces the placeholder with the folder it stands for at that moment.
    // The stored pattern has no separator at the end; GetDirectory adds it.
    dir.SetKind(3);
    EXPECT_EQ(dir.Pattern(), AppDir());
    EXPECT_EQ(dir.GetKind(), 3);
    EXPECT_EQ(dir.GetDirectory(), AppDir() + "/");

    TWorkingDirectoryUserSettings copy;
    EXPECT_FALSE(copy.Equals(dir));
    copy.Assign(dir);
    EXPECT_TRUE(copy.Equals(dir));
    // Upper case makes the path a different pattern for Equals, although placeholders are
    // recognised in any case.
    copy.SetPattern(AppDir().toUpper());
    EXPECT_FALSE(copy.Equals(dir)) << "patterns are compared exactly";
    EXPECT_EQ(test::ThrownMessage([&] { dir.SetKind(4); }),
              QStringLiteral("TWorkingDirectoryUserSettings.SetKind: unknown kind 4"));
}

TEST(UserSettingsTest, BaseClassAnswersWithoutAnEditionCustomer)
{
    TUserSettings settings;
    // The fallback text is returned while Email has not been set; as soon as the field has a
    // value, GetEmail returns that value.
    EXPECT_EQ(settings.GetEmail(), QStringLiteral("notavailable"));
    settings.Email = QStringLiteral("b@example.invalid");
    EXPECT_EQ(settings.GetEmail(), QStringLiteral("b@example.invalid"));
    EXPECT_EQ(test::ThrownMessage([&] { settings.GetSenderCountry(); }),
              QStringLiteral("TUserSettings.GetSenderCountry: not supported"));
    // The cast forces a number that has no text, which has to raise with that number in the
    // message instead of returning an empty string.
    EXPECT_EQ(test::ThrownMessage([] {
                  TDirectoryExportUserSettings::SelectionToText(
                      static_cast<TDirectoryExportDirectorySelection>(7));
              }),
              QStringLiteral("Unknown value 7 for enum DirectorySelection"));
}

} // namespace
} // namespace kvr
