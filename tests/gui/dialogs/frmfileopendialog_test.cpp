// The chooser as built: the controls the options show, a typed name in the chosen folder, the checks on
// OK and the new folder.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/dialogs/frmfileopendialog.h"
#include "support/scriptedprompter.h"

namespace kvr {
namespace {

TEST(FrmFileOpenDialogTest, SaveModeTakesATypedNameInTheInitialFolderWithTheOnlyExtension)
{
    QTemporaryDir dir;
    // Not handed to the dialog: as long as it exists, it receives the messages the dialog would
    // otherwise show.
    test::ScriptedPrompter prompter;
    TFrmFileOpenDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Logdatei abspeichern (*.log)"));
    dialog.Extensions() << QStringLiteral(".log");
    dialog.SetOptions(odSaveMode);
    dialog.SetInitialDirectory(dir.path());
    // Turns the options into visible controls and captions, so it has to follow SetOptions.
    dialog.ApplyOptions();
    dialog.show();

    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    EXPECT_EQ(ok->text(), QStringLiteral("Speichern"));
    EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("lblFilenameNew"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btnDirectoryNew"))->isVisible());
    EXPECT_EQ(dialog.GetDirectory(), dir.path());

    // Nothing is selected or typed yet, so OK only warns and leaves the dialog open. Its result is
    // still the initial Rejected.
    dialog.OkClick();
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Bitte wählen Sie eine Datei aus")});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.findChild<QLineEdit*>(QStringLiteral("edtFilenameNew"))->setText(QStringLiteral("protokoll"));
    // The typed name is completed with the initial folder and with .log, the only extension.
    EXPECT_EQ(dialog.GetFileName(), dir.filePath(QStringLiteral("protokoll.log")));
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FrmFileOpenDialogTest, AFolderChoiceAcceptsOkWithoutAFileAndMakesNewFolders)
{
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    TFrmFileOpenDialog dialog;
    // Before any options are applied the button carries the caption for opening.
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->text(), QStringLiteral("&Öffnen"));
    dialog.SetSelectionKind(TFileOpenRules::SelectDirectory);
    dialog.SetOptions(odNewDirectory | odHideMyComputer);
    dialog.ApplyOptions();
    // odDesktopRoot was not set above; ApplyOptions added it because of odHideMyComputer.
    EXPECT_TRUE(dialog.Options() & odDesktopRoot);
    // Here the folder is set after ApplyOptions, in the first test before it. Both orders have to
    // work.
    dialog.SetInitialDirectory(dir.path());
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btnDirectoryNew"))->isVisible());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>(QStringLiteral("edtFilenameNew"))->isVisible());

    // Replaces the question for the folder's name. The answer has two levels, neither of which
    // exists yet.
    dialog.SetNameQuery([] { return std::optional<QString>(QStringLiteral("Neu/Tiefer")); });
    dialog.DirectoryNewClick();
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Neu/Tiefer"))).exists());
    // The new folder becomes the chosen one, so OK returns it and not the initial folder.
    EXPECT_EQ(dialog.GetDirectory(), dir.filePath(QStringLiteral("Neu/Tiefer")));

    dialog.OkClick();
    // A folder choice passes without a file, so no warning may have appeared.
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
} // namespace kvr
