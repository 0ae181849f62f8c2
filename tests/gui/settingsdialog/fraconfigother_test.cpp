// The program options of the "Sonstige" page: the bindings, the three-state Adobe RGB box, the reset of
// the conversion test and the test-mode warning.
#include "gui/settingsdialog/fraconfigother.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

#include "settings/user/usersettings.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

TEST(FraConfigOther, SuppressBoxIsGrayedWhileTheTwoSwitchesDiffer)
{
    const struct
    {
        bool imageAdd;
        bool autofill;
        Qt::CheckState shown;
        Qt::CheckState chosen;
        bool imageAddAfter;
        bool autofillAfter;
    } cases[] = {
        {false, false, Qt::Unchecked, Qt::Checked, true, true},
        {true, true, Qt::Checked, Qt::Unchecked, false, false},
        {true, false, Qt::PartiallyChecked, Qt::PartiallyChecked, true, false},
        {false, true, Qt::PartiallyChecked, Qt::Checked, true, true},
    };
    for (const auto& c : cases) {
        TUserSettings settings;
        settings.AdobeRgb().ImageAddDialogDeactivated = c.imageAdd;
        settings.AdobeRgb().AutofillDialogDeactivated = c.autofill;
        TFraConfigOther page(settings);
        page.LoadSettings();
        EXPECT_EQ(page.AdobeRgbSuppressMessage()->checkState(), c.shown) << c.imageAdd << c.autofill;
        page.AdobeRgbSuppressMessage()->setCheckState(c.chosen);
        page.SaveSettings();
        EXPECT_EQ(settings.AdobeRgb().ImageAddDialogDeactivated, c.imageAddAfter) << c.imageAdd << c.autofill;
        EXPECT_EQ(settings.AdobeRgb().AutofillDialogDeactivated, c.autofillAfter) << c.imageAdd << c.autofill;
    }
}

TEST(FraConfigOther, LoadsAndSavesTheOptionsAndResetsTheConversionTest)
{
    TUserSettings settings;
    settings.ForceTermination = true;
    settings.Recorder().UseExternalAspi = true;
    settings.AdobeRgb().HasTested = true;
    settings.AdobeRgb().Passed = true;
    TFraConfigOther page(settings);
    page.LoadSettings();
    EXPECT_TRUE(page.ForceTermination()->isChecked());
    EXPECT_FALSE(page.DebugLog()->isChecked());
    EXPECT_TRUE(page.CdBurnerUseAspi()->isChecked());
    EXPECT_TRUE(page.AdobeRgbTested()->isChecked());
    EXPECT_TRUE(page.AdobeRgbTestResult()->isChecked());
    EXPECT_FALSE(page.AdobeRgbTested()->isEnabled());
    EXPECT_FALSE(page.AdobeRgbTestResult()->isEnabled());

    page.AdobeRgbResetTest()->click();
    page.DebugLog()->setChecked(true);
    page.AdobeRgbDeactivated()->setChecked(true);
    page.SaveSettings();
    EXPECT_FALSE(settings.AdobeRgb().HasTested);
    EXPECT_TRUE(settings.AdobeRgb().Passed);
    EXPECT_TRUE(settings.AdobeRgb().Deactivated);
    EXPECT_TRUE(settings.DebugLog);
    EXPECT_TRUE(settings.ForceTermination);
}

TEST(FraConfigOther, WarnsWhenTheBurnerTestModeIsSwitchedOn)
{
    const QString warning =
        QStringLiteral("Wenn Sie den Testmodus aktivieren wird der Brennvorgang nur simuliert.\r\n"
                       "Es werden keine Daten auf den Datenträger gespeichert.");
    for (const bool stored : {false, true}) {
        test::ScriptedPrompter prompter;
        TUserSettings settings;
        settings.Recorder().TestWrite = stored;
        TFraConfigOther page(settings);
        page.LoadSettings();
        page.CdBurnerTestMode()->setChecked(false);
        page.CdBurnerTestMode()->setChecked(true);
        EXPECT_EQ(prompter.Texts(), stored ? QStringList{} : QStringList{warning}) << stored;
        page.SaveSettings();
        EXPECT_TRUE(settings.Recorder().TestWrite);
    }
}

TEST(FraConfigOther, Screenshot)
{
    TUserSettings settings;
    settings.AdobeRgb().HasTested = true;
    settings.AdobeRgb().ImageAddDialogDeactivated = true;
    TFraConfigOther page(settings);
    page.LoadSettings();
    page.resize(640, page.sizeHint().height());
    page.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page.grab().save(screenshots + QStringLiteral("settings_other_frame.png")));
}

} // namespace
} // namespace kvr
