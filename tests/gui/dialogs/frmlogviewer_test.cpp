// The log window: today's log read as UTF-8, copied to the clipboard and saved as a copy.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "gui/dialogs/frmfileopendialog.h"
#include "gui/dialogs/frmlogviewer.h"
#include "support/scopedlog.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {
namespace {

TEST(FrmLogViewerTest, ShowsTodaysLogAsUtf8AndCopiesAndSavesIt)
{
    test::ScopedLog log;
    test::ScriptedPrompter prompter;
    // The umlauts matter: decoding the file's UTF-8 bytes in an 8-bit encoding would garble them
    // and fail the comparison below.
    TLogFile::Instance().Log(QStringLiteral("Bestellung für Jörg übertragen"), TLogLevel::Information);

    TFrmLogViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("LogViewer"));
    viewer.LoadFile(TLogFile::Instance().GetLogFileName());
    EXPECT_TRUE(viewer.Text().contains(QStringLiteral("Bestellung für Jörg übertragen")));

    viewer.CopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), viewer.Text());
    // The list holds the copy's message alone, so loading the file must not have prompted.
    EXPECT_EQ(prompter.Texts(), QStringList{QStringLiteral("Loginhalt in die Zwischenablage kopiert.")});

    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kopie.log"));
    viewer.SaveTo(copy);
    // The copy is read back as raw bytes and decoded here, which checks its encoding independently
    // of the viewer.
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), viewer.Text());
    // The folder fehlt does not exist below the temporary one, so the file cannot be created, and
    // the failure has to reach the caller as an Exception.
    EXPECT_THROW(viewer.SaveTo(dir.filePath(QStringLiteral("fehlt/kopie.log"))), Exception);
}

TEST(FrmLogViewerTest, TheSaveDialogAsksForALogFileFromTheDesktop)
{
    TFrmFileOpenDialog dialog;
    // The dialog is only configured, not run. The exact comparison of the options below also
    // proves that odHideMyComputer is off when the second argument is false.
    TFrmLogViewer::ConfigureSaveDialog(dialog, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Logdatei abspeichern (*.log)"));
    EXPECT_EQ(dialog.Extensions(), QStringList{QStringLiteral(".log")});
    EXPECT_EQ(dialog.Options(), unsigned(odSaveMode | odDesktopRoot));
    // Configuring the same dialog again with true has to add the flag.
    TFrmLogViewer::ConfigureSaveDialog(dialog, true);
    EXPECT_TRUE(dialog.Options() & odHideMyComputer);
}

} // namespace
} // namespace kvr
