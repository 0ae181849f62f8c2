// The working copy of the user settings: what it takes from the live settings and what its commit
// hands back to them and their listeners.
#include <gtest/gtest.h>

#include "app/kvr/gui/settingsdialog/kvrusersettingscopy.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "support/auftraghomefixture.h"

namespace kvr {
namespace {

class KvrUserSettingsCopyTest : public test::AuftragHomeTest
{
protected:
    TKvrUserSettings& Live() const { return TKvrApplicationSettings::Instance().KvrUserSettings(); }
};

TEST_F(KvrUserSettingsCopyTest, TheCommitHandsTheEditedValuesToTheLiveSettingsAndKeepsTheirUnsavedOnes)
{
    // A value the program changed in memory only, before the dialog opened.
    Live().BrowseDirectory = QStringLiteral("/home/anna/Bilder");
    TKvrUserSettingsCopy copy(Live());
    EXPECT_EQ(copy.Copy().BrowseDirectory, QStringLiteral("/home/anna/Bilder"));

    copy.Copy().Customer().SetEmail(QStringLiteral("anna@example.at"));
    copy.Copy().SetHaendler(1001);
    copy.Copy().Internet().FtpPassive = false;
    EXPECT_TRUE(Live().Customer().IsEmpty()) << "the copy is apart from the live settings";

    int emailChanges = 0;
    int dealerChanges = 0;
    const TNotifyEvent email = TNotifyEvent::Make(this, "email", [&emailChanges](void*) { ++emailChanges; });
    const TNotifyEvent dealer =
        TNotifyEvent::Make(this, "dealer", [&dealerChanges](void*) { ++dealerChanges; });
    Live().Customer().Changed().Attach(email);
    Live().HaendlerChanged().Attach(dealer);
    copy.Commit();
    Live().Customer().Changed().Detach(email);
    Live().HaendlerChanged().Detach(dealer);

    EXPECT_EQ(emailChanges, 1);
    EXPECT_EQ(dealerChanges, 1);
    EXPECT_EQ(Live().Customer().Email(), QStringLiteral("anna@example.at"));
    EXPECT_EQ(Live().HaendlerId(), 1001);
    EXPECT_FALSE(Live().Internet().FtpPassive);
    EXPECT_EQ(Live().BrowseDirectory, QStringLiteral("/home/anna/Bilder"));

    // The file holds the same: a fresh read gives the committed values.
    auto reread = TSettings::Create<TKvrUserSettings>();
    EXPECT_EQ(reread->Customer().Email(), QStringLiteral("anna@example.at"));
    EXPECT_EQ(reread->BrowseDirectory, QStringLiteral("/home/anna/Bilder"));
}

TEST_F(KvrUserSettingsCopyTest, AWorkingFolderMovedMeanwhileIsKept)
{
    TKvrUserSettingsCopy copy(Live());
    copy.Copy().Customer().Name = QStringLiteral("Anna Berger");
    // The folder moves while the dialog is open and is saved at once.
    Live().WorkingDirectory().SetPattern(QStringLiteral("/srv/kalvaro"));
    Live().Save();
    copy.Commit();
    EXPECT_EQ(Live().WorkingDirectory().Pattern(), QStringLiteral("/srv/kalvaro"));
    EXPECT_EQ(Live().Customer().Name, QStringLiteral("Anna Berger"));
}

} // namespace
} // namespace kvr
