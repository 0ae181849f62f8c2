// The directory-export page's bindings.
#include "gui/settingsdialog/fraconfigdirectoryexport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "settings/user/usersettings.h"

namespace kvr {
namespace {

TEST(FraConfigDirectoryExport, LoadsAndSavesEveryBinding)
{
    TUserSettings settings;
    TDirectoryExportUserSettings& exportSettings = settings.DirectoryExport();
    exportSettings.Directory = QStringLiteral("/srv/export");
    exportSettings.DirectorySelection = TDirectoryExportDirectorySelection::dsAutomatic;
    exportSettings.ImageUploadOptimization = false;
    exportSettings.Encryption = true;
    TFraConfigDirectoryExport page(settings);
    page.LoadSettings();
    EXPECT_EQ(page.Directory()->text(), QStringLiteral("/srv/export"));
    EXPECT_EQ(page.Selection()->currentText(), QStringLiteral("Autom. Erstellung"));
    EXPECT_FALSE(page.ImageDownsizing()->isChecked());
    EXPECT_TRUE(page.Encryption()->isChecked());

    page.Directory()->setText(QStringLiteral("/media/stick"));
    page.Selection()->setCurrentIndex(page.Selection()->findText(QStringLiteral("Auftragsdaten")));
    page.ImageDownsizing()->setChecked(true);
    page.Encryption()->setChecked(false);
    page.SaveSettings();
    EXPECT_EQ(exportSettings.Directory, QStringLiteral("/media/stick"));
    EXPECT_EQ(exportSettings.DirectorySelection, TDirectoryExportDirectorySelection::dsOrderData);
    EXPECT_TRUE(exportSettings.ImageUploadOptimization);
    EXPECT_FALSE(exportSettings.Encryption);

    page.resize(560, page.sizeHint().height());
    page.show();
    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    QDir().mkpath(screenshots);
    EXPECT_TRUE(page.grab().save(screenshots + QStringLiteral("settings_directoryexport_frame.png")));
}

} // namespace
} // namespace kvr
