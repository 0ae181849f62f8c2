// The settings dialog over the shipped settings of a first start: its pages per mode, the address
// check, the e-mail question, the one save on OK and the settings left alone by a failed OK.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/gui/settingsdialog/frmconfig.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/haendlerrepository.h"
#include "gui/dialogs/helppages.h"
#include "gui/settingsdialog/fraconfigdirectories.h"
#include "gui/settingsdialog/fraconfigdirectoryexport.h"
#include "gui/settingsdialog/fraconfiginternet.h"
#include "gui/settingsdialog/fraconfigother.h"
#include "gui/settingsdialog/frahaendlerauswahl.h"
#include "support/auftraghomefixture.h"
#include "support/haendlerlistfixture.h"
#include "support/scriptedprompter.h"
#include "support/skinclick.h"
#include "support/usersettingsfixture.h"

namespace kvr {
namespace {

// Runs the settings dialog over an application home and compares two results of a save: the live
// settings in memory and the user.xml inside the password-protected user.zip. Open builds the
// dialog for a mode and loads the settings, the helpers fill it through its widgets, and
// SaveSettings or a click on OK stores it. Questions raised on the way are answered by a scripted
// prompter, which has to be created before the save. The application settings are one shared
// instance, so dialogs opened in turn within a test see what earlier ones saved.
const QString kAddress = QStringLiteral("Bitte geben Sie Ihre vollständige Adresse ein.");

class FrmConfigTest : public test::AuftragHomeTest
{
protected:
    // Looked up on each call and not kept, because Reinstall destroys the settings instance and
    // creates another.
    TKvrUserSettings& Live() const { return TKvrApplicationSettings::Instance().KvrUserSettings(); }
    static QString UserArchive() { return TLogFile::GetHomeDir() + QStringLiteral("/user.zip"); }

    std::unique_ptr<TFrmConfig> Open(int mode)
    {
        // The dealer numbers used with ChooseDealer, such as 1001, are looked up in this fixed
        // list.
        auto dialog =
            std::make_unique<TFrmConfig>(TKvrApplicationSettings::Instance(), test::SeveralHaendler());
        dialog->SetMode(mode);
        dialog->LoadSettings();
        // Not modal, so the test carries on at once. Showing is needed because isVisible() is
        // false for any child of a window that is not shown.
        dialog->show();
        return dialog;
    }
    /// Installs the shipped user and version settings with `replacements` (text, replacement) applied,
    /// and the application over them.
    static void Reinstall(const std::vector<std::pair<QByteArray, QByteArray>>& replacements)
    {
        // The old instance goes before the files are written and the new one comes after, so the
        // new one starts from the altered files.
        TApplicationSettings::DestroyInstance();
        for (const char* name : {"user", "version"}) {
            // Read from the shipped file each time, so replacements of an earlier call do not pile
            // up.
            QByteArray xml = test::ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/") +
                                           QString::fromLatin1(name) + QStringLiteral(".xml"));
            // A text that does not occur changes nothing, which lets one list serve both files.
            for (const auto& [from, to] : replacements)
                xml.replace(from, to);
            // Archive and entry share the name: user.zip holds user.xml. The password is the one
            // the settings use for their archives.
            TSettingsArchive::WriteEntry(TLogFile::GetHomeDir() + QLatin1Char('/') +
                                             QString::fromLatin1(name) + QStringLiteral(".zip"),
                                         QString::fromLatin1(name) + QStringLiteral(".xml"), xml,
                                         TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                         TSettingsArchive::WriteMode::NewArchive);
        }
        TApplicationSettings::CreateInstance<TKvrApplicationSettings>();
    }
    static QLineEdit& Field(const TFrmConfig& dialog, const char* name)
    {
        // The field must exist, since a reference is returned; the expectation only puts the name
        // into the log.
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return *field;
    }
    // The address is complete, so the e-mail alone decides what follows: "anna@" is reported as
    // invalid, and an empty one raises a question on saving.
    static void FillAddress(TFrmConfig& dialog, const QString& email)
    {
        Field(dialog, "edtName").setText(QStringLiteral("Anna Berger"));
        Field(dialog, "edtStrasse").setText(QStringLiteral("Landstraße 12"));
        // The box must already offer "A"; a combo box that cannot be edited ignores a text it does
        // not list.
        dialog.findChild<QComboBox*>(QStringLiteral("cbxLand"))->setCurrentText(QStringLiteral("A"));
        Field(dialog, "edtPLZ").setText(QStringLiteral("4020"));
        Field(dialog, "edtOrt").setText(QStringLiteral("Linz"));
        Field(dialog, "edtEmail").setText(email);
    }
    static void ChooseDealer(TFrmConfig& dialog, const QString& number)
    {
        // Two asterisks make the search look for a dealer number, as in "**1001". The search
        // itself makes the choice: no row is clicked here, yet a following save stores 1001.
        // Clearing the field afterwards does not undo it.
        dialog.FraHaendler().PlaceField().setText(QStringLiteral("**") + number);
        dialog.FraHaendler().Search();
        dialog.FraHaendler().PlaceField().clear();
    }
    static QStringList VisiblePages(const TFrmConfig& dialog)
    {
        QStringList pages;
        for (int i = 0; i < dialog.PageControl().count(); ++i) {
            // Tabs that do not belong to the mode may be present but hidden, so counting the tabs
            // would not tell the pages apart.
            if (dialog.PageControl().isTabVisible(i))
                pages << dialog.PageControl().tabText(i);
        }
        return pages;
    }
    static void Shoot(QWidget& window, const QString& page)
    {
        const QString folder = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + QStringLiteral("settings_") + page + QStringLiteral(".png")));
    }
    /// The user.xml of the settings file.
    static QDomElement SavedRoot()
    {
        // Unpacked with the external unzip and not with the program's own archive code, so a
        // mistake made alike in writing and reading would still show. The -p switch sends the
        // entry to standard output, from where it is parsed.
        const test::ProcessResult result =
            test::RunProgram(QStringLiteral("unzip"),
                             {QStringLiteral("-p"), QStringLiteral("-P"), test::SettingsPasswordText(),
                              UserArchive(), QStringLiteral("user.xml")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return TSettings::ParseXml(result.out).documentElement();
    }
};

TEST_F(FrmConfigTest, EachModeShowsItsPagesAndAFirstStartOpensOnTheAddress)
{
    struct Case
    {
        int mode;
        QStringList pages;
        const char* shot;
    };
    const Case cases[] = {
        {0, {"Anschrift", "Händler", "Internet", "Sonstige"}, "anschrift"},
        {1, {"Händler"}, "mode1"},
        {2, {"Internet"}, "mode2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto dialog = Open(c.mode);
        EXPECT_EQ(VisiblePages(*dialog), c.pages);
        // The first visible page must also be the one in front, for example the dealer page in
        // mode 1.
        EXPECT_EQ(dialog->PageControl().tabText(dialog->PageControl().currentIndex()), c.pages.first());
        Shoot(*dialog, QString::fromLatin1(c.shot));
    }
    // The dialogs above were dropped without saving, so this one still meets the state of a first
    // start.
    auto dialog = Open(0);
    // Stays at -1 if the help button does not reach the callback.
    int helpContext = -1;
    dialog->OnHelp = [&helpContext](int context) { helpContext = context; };
    dialog->findChild<QPushButton*>(QStringLiteral("btnHelp"))->click();
    EXPECT_EQ(helpContext, static_cast<int>(THelpContext::hcConfig));
    // The address is demanded although no e-mail is entered, because the address page is in front.
    EXPECT_EQ(dialog->Validation().Line1(), kAddress) << "the empty address on the page in front";
    EXPECT_EQ(dialog->Validation().Line2(), QStringLiteral("Bitte wählen Sie einen Händler in Ihrer Nähe."));
    EXPECT_FALSE(dialog->OkButton().isEnabled());
    EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("chkNewsletter"))->isChecked())
        << "the distribution's preset on a first start";

    // With the address complete, the e-mail is the next thing to be objected to. Messages are
    // worked out anew as the fields change, without a click on OK.
    FillAddress(*dialog, QStringLiteral("anna@"));
    EXPECT_EQ(dialog->Validation().Line1(),
              QStringLiteral("Die E-Mail-Adresse ist nicht gültig. Bitte überprüfen Sie Ihre Eingabe."));
    Field(*dialog, "edtEmail").setText(QStringLiteral("anna@example.at"));
    EXPECT_EQ(dialog->Validation().Line1(), QStringLiteral("Bitte wählen Sie einen Händler in Ihrer Nähe."))
        << "the dealer's message moves up";
    // A missing dealer is only a hint and does not block OK.
    EXPECT_TRUE(dialog->OkButton().isEnabled());
    // The page has to come to the front first, since a widget on a tab that is not current is
    // never visible.
    dialog->PageControl().setCurrentWidget(&dialog->DealerPage());
    ChooseDealer(*dialog, QStringLiteral("1002"));
    EXPECT_TRUE(dialog->FraHaendler().PostalRadio().isVisible()) << "a shop that also sends by post";
    EXPECT_TRUE(dialog->Validation().message2.isEmpty());
    dialog->FraHaendler().ZipField().setText(QStringLiteral("4020"));
    dialog->FraHaendler().Search();
    Shoot(*dialog, QStringLiteral("haendler"));
}

TEST_F(FrmConfigTest, TheAddressPageTakesTheCountryTheNewsletterAndTheMemberNumberOfTheDistribution)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<QByteArray, QByteArray>> replacements;
        QString country;
        bool newsletter;
        bool memberNumber;
    };
    // These texts must match the shipped XML exactly, line breaks and indentation included.
    // Otherwise nothing is replaced and the case runs on the unchanged settings.
    const QByteArray oneCountry = "<countries>\n    <country>A</country>\n  </countries>";
    const QByteArray threeCountries = "<countries>\n    <country>D</country>\n    <country>A</country>\n    "
                                      "<country>CH</country>\n  </countries>";
    const QByteArray presetOn = "<default>True</default>";
    const QByteArray presetOff = "<default>False</default>";
    // A single country is preselected, while with three the box starts empty. For the newsletter a
    // stored "false" wins. With nothing stored, a first start takes the distribution's preset, so
    // preset off gives an unticked box, but a later start ticks it even with the preset off.
    const Case cases[] = {
        {"first start", {}, QString(), true, false},
        {"one country", {{threeCountries, oneCountry}}, QStringLiteral("A"), true, false},
        {"first start, preset off", {{presetOn, presetOff}}, QString(), false, false},
        {"later start, preset off",
         {{presetOn, presetOff}, {"firstRun=\"True\"", "firstRun=\"False\""}},
         QString(),
         true,
         false},
        {"chosen no",
         {{"<newsletter></newsletter>", "<newsletter>false</newsletter>"}},
         QString(),
         false,
         false},
        {"member number",
         {{"<visible>False</visible>\n      <title>Kundennummer</title>",
           "<visible>True</visible>\n      <title>Kundennummer</title>"}},
         QString(),
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's dialog is already gone here, as it must be, because it was built over
        // the settings instance that this call destroys.
        Reinstall(c.replacements);
        auto dialog = Open(0);
        EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("cbxLand"))->currentText(), c.country);
        EXPECT_EQ(dialog->findChild<QCheckBox*>(QStringLiteral("chkNewsletter"))->isChecked(), c.newsletter);
        auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblMemberNumber"));
        EXPECT_EQ(label->isVisible(), c.memberNumber);
        // The title is set even while the label is hidden.
        EXPECT_EQ(label->text(), QStringLiteral("Kundennummer"));
        EXPECT_EQ(Field(*dialog, "edtMemberNumber").isVisible(), c.memberNumber);
    }
}

TEST_F(FrmConfigTest, AnEmptyEmailAsksAndCancelReturnsToTheField)
{
    auto dialog = Open(0);
    // Validation lets an empty e-mail through once the address is complete, so the matter is only
    // raised when saving.
    FillAddress(*dialog, QString());
    ChooseDealer(*dialog, QStringLiteral("1001"));
    {
        test::ScriptedPrompter prompter({IPrompter::Answer::Cancel});
        // Leaves the address page first, so that the way back to it after Cancel can be seen.
        dialog->PageControl().setCurrentWidget(&dialog->DealerPage());
        EXPECT_FALSE(dialog->SaveSettings());
        ASSERT_EQ(prompter.shown.size(), 1);
        EXPECT_EQ(prompter.shown[0].kind, IPrompter::Kind::Warning);
        EXPECT_TRUE(
            prompter.shown[0].text.startsWith(QStringLiteral("Sie haben keine E-Mail-Adresse eingegeben.")));
        EXPECT_EQ(dialog->PageControl().currentWidget(), &dialog->UserPage());
        // Asked of the dialog and not of the application, so the answer does not depend on the
        // window being active.
        EXPECT_EQ(dialog->focusWidget(), &Field(*dialog, "edtEmail"));
        // Cancel comes before anything is written to the live settings.
        EXPECT_TRUE(Live().Customer().Name.isEmpty());
    }
    int dealerChanges = 0;
    const TNotifyEvent listener =
        TNotifyEvent::Make(this, "test", [&dealerChanges](void*) { ++dealerChanges; });
    // Attached only after the cancelled attempt, so the count covers the successful save alone.
    Live().HaendlerChanged().Attach(listener);
    // Values from two further pages, to show that the same save carries them; both are looked up
    // in the file below.
    dialog->FraInternet().Passive()->setChecked(false);
    dialog->FraOther().ForceTermination()->setChecked(true);
    // The first prompter ended with its block, so this one answers the repeated question, now with
    // Ok.
    test::ScriptedPrompter prompter({IPrompter::Answer::Ok});
    const bool saved = dialog->SaveSettings();
    // Detached before the assertion, which leaves the test on failure. The listener refers to the
    // local counter and must not outlive it.
    Live().HaendlerChanged().Detach(listener);
    ASSERT_TRUE(saved) << prompter.Texts().join('\n').toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dealerChanges, 1);
    EXPECT_EQ(Live().HaendlerId(), 1001);
    EXPECT_EQ(Live().Customer().Name, QStringLiteral("Anna Berger"));
    EXPECT_FALSE(Live().Customer().FirstRun);
    // IsEmpty() does not say that no name is stored: it is true here beside the name checked
    // above.
    EXPECT_TRUE(Live().Customer().IsEmpty()) << "offline";

    // The file is read back separately, because correct values in memory do not prove they were
    // written. The comparison is exact, and the file mixes spellings: "true" for the newsletter,
    // but "True" and "False" for the other switches.
    const QDomElement root = SavedRoot();
    EXPECT_EQ(test::TextAt(root, QStringLiteral("dealer")), QStringLiteral("1001"));
    EXPECT_EQ(test::TextAt(root, QStringLiteral("user/name")), QStringLiteral("Anna Berger"));
    EXPECT_EQ(test::TextAt(root, QStringLiteral("user/newsletter")), QStringLiteral("true"));
    EXPECT_EQ(test::TextAt(root, QStringLiteral("internet/ftppassiv")), QStringLiteral("False"));
    EXPECT_EQ(test::TextAt(root, QStringLiteral("forcetermination")), QStringLiteral("True"));
    EXPECT_TRUE(Live().ForceTermination);
    EXPECT_EQ(root.firstChildElement(QStringLiteral("user")).attribute(QStringLiteral("firstRun")),
              QStringLiteral("False"));
}

TEST_F(FrmConfigTest, AFailedOkAndThenCancelLeaveTheSettingsAsTheyWere)
{
    QFile archive(UserArchive());
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    // Kept byte for byte, so the archive can be put back after it has been broken on purpose.
    const QByteArray before = archive.readAll();
    archive.close();

    auto dialog = Open(0);
    FillAddress(*dialog, QStringLiteral("anna@example.at"));
    ChooseDealer(*dialog, QStringLiteral("1003"));
    {
        // The first start's FTP check fails against no server; Yes keeps the dialog on the internet page.
        test::ScriptedPrompter prompter({IPrompter::Answer::Yes});
        EXPECT_FALSE(dialog->SaveSettings());
        EXPECT_EQ(prompter.Texts(),
                  QStringList{QStringLiteral("Die Ftp Internetverbindung konnte nicht hergestellt werden.\r\n"
                                             "Wollen Sie diese jetzt einstellen?")});
        EXPECT_EQ(dialog->PageControl().currentWidget(), &dialog->InternetPage());
    }
    // The settings file breaks while the dialog is open.
    ASSERT_TRUE(test::WriteAll(UserArchive(), "not a zip"));
    {
        // No declines to set up the connection and lets the save go on to the broken archive. Two
        // prompts result: the FTP question first, then the error.
        test::ScriptedPrompter prompter({IPrompter::Answer::No});
        EXPECT_FALSE(dialog->SaveSettings());
        ASSERT_EQ(prompter.shown.size(), 2);
        EXPECT_EQ(prompter.shown[1].kind, IPrompter::Kind::Error);
        EXPECT_TRUE(prompter.shown[1].text.startsWith(
            QStringLiteral("Es ist ein Fehler beim Speichern der Einstellungen aufgetreten.\r\n\r\n")))
            << prompter.shown[1].text.toStdString();
        // The dialog stays open after the error, so the input is not lost.
        EXPECT_TRUE(dialog->isVisible());
    }
    // Restored so that the later save and SavedRoot find a readable archive again.
    ASSERT_TRUE(test::WriteAll(UserArchive(), before));
    dialog->reject();
    dialog.reset();

    // The second attempt got as far as writing the file, so these lines show that the failure left
    // none of the dialog's values in the live settings, not even the end of the first run.
    EXPECT_TRUE(Live().Customer().Name.isEmpty());
    EXPECT_TRUE(Live().Customer().IsEmpty());
    EXPECT_TRUE(Live().Customer().FirstRun);
    EXPECT_FALSE(Live().HaendlerId());
    // A later save of the program writes none of the cancelled values.
    Live().Save();
    const QDomElement root = SavedRoot();
    EXPECT_TRUE(test::TextAt(root, QStringLiteral("dealer")).isEmpty());
    EXPECT_TRUE(test::TextAt(root, QStringLiteral("user/name")).isEmpty());
    EXPECT_TRUE(test::TextAt(root, QStringLiteral("user/email")).isEmpty());
}

TEST_F(FrmConfigTest, TheDetailedLogSwitchesTheDebugLinesWhenTheSettingsAreSaved)
{
    struct Case
    {
        bool debugBefore;
        bool stored;
        bool ticked;
        bool debugAfter;
    };
    // The save reacts to a change of the box against the stored value. Rows two and three both
    // begin with debug lines on and end unticked, but only row two had true stored, so only there
    // are the lines switched off.
    const Case cases[] = {
        {false, false, true, true},
        {true, true, false, false},
        // Debug lines switched on at start (-d) stay on while the box stays unticked.
        {true, false, false, true},
        {true, true, true, true},
    };
    // The log belongs to the whole process, so its state is remembered here and put back at the
    // end for the tests that follow.
    const bool debug = TLogFile::Instance().DebugEnabled();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.debugBefore << c.stored << c.ticked);
        TLogFile::Instance().SetDebugEnabled(c.debugBefore);
        // Set before the dialog opens, because the box is loaded from this value.
        Live().DebugLog = c.stored;
        auto dialog = Open(0);
        // Without an e-mail the save asks its question, which the prompter below answers with Ok.
        FillAddress(*dialog, QString());
        ChooseDealer(*dialog, QStringLiteral("1001"));
        dialog->FraOther().DebugLog()->setChecked(c.ticked);
        test::ScriptedPrompter prompter({IPrompter::Answer::Ok});
        EXPECT_TRUE(dialog->SaveSettings());
        EXPECT_EQ(TLogFile::Instance().DebugEnabled(), c.debugAfter);
        EXPECT_EQ(Live().DebugLog, c.ticked);
    }
    TLogFile::Instance().SetDebugEnabled(debug);
}

TEST_F(FrmConfigTest, TheFramePagesAndTheDirectoryExport)
{
    // A distribution that offers the export into a folder with its individualisation.
    Reinstall(
        {{"<individualization>False</individualization>", "<individualization>True</individualization>"}});

    for (const int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        auto dialog = Open(mode);
        // The shipped settings hide this tab, as the first test shows; the switch replaced above
        // brings it out.
        EXPECT_TRUE(VisiblePages(*dialog).contains(QStringLiteral("Verzeichnisexport")));
        // Mode 2 is checked for its tab only. The save below fills the address and dealer pages,
        // which that mode does not show.
        if (mode == 2)
            continue;
        for (QWidget* page :
             {&dialog->InternetPage(), &dialog->DirectoryExportPage(), &dialog->OtherPage()}) {
            dialog->PageControl().setCurrentWidget(page);
            if (page == &dialog->OtherPage()) {
                // The text begins with a question mark until the size is known. Waiting here also
                // gets the figure into the screenshot.
                EXPECT_TRUE(test::WaitUntil([&dialog] {
                    return !dialog->FraDirectories().MemoryUsed()->text().startsWith('?');
                })) << "the folder's size is measured when the page shows";
            }
            Shoot(*dialog, page->objectName().toLower());
        }
        dialog->FraDirectoryExport().Encryption()->setChecked(false);
        FillAddress(*dialog, QString());
        ChooseDealer(*dialog, QStringLiteral("1001"));
        test::ScriptedPrompter prompter({IPrompter::Answer::Ok});
        EXPECT_TRUE(dialog->SaveSettings());
        EXPECT_EQ(test::TextAt(SavedRoot(), QStringLiteral("directoryexport/encryption")),
                  QStringLiteral("False"));
    }
}

TEST_F(FrmConfigTest, TheMainWindowOpensTheDialogInTheModeOfItsCommand)
{
    QWidget window;
    TMainWindowDialogs dialogs(&window);
    struct Case
    {
        int mode;
        QStringList pages;
    };
    const Case cases[] = {
        {0, {"Anschrift", "Händler", "Internet", "Sonstige"}},
        {1, {"Händler"}},
        {2, {"Internet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QStringList seen;
        // Armed before ShowSetup, which blocks until its dialog closes. The timer fires inside
        // that dialog's event loop, reads the pages and rejects it. If another window were in
        // front, the list would stay empty and the comparison below would fail.
        QTimer::singleShot(0, [&seen] {
            if (auto* dialog = dynamic_cast<TFrmConfig*>(QApplication::activeModalWidget())) {
                seen = VisiblePages(*dialog);
                dialog->reject();
            }
        });
        // A rejected dialog is reported as false; the next test sees true after OK.
        EXPECT_FALSE(dialogs.ShowSetup(c.mode, nullptr));
        EXPECT_EQ(seen, c.pages);
    }
}

TEST_F(FrmConfigTest, AFreshInstallationChoosesADealerFromTheShippedListAndConfirms)
{
    const QString dealers = TLogFile::GetHomeDir() + QStringLiteral("/dealer.zip");
    // QFile::copy does not overwrite, so a list already in place has to go first.
    QFile::remove(dealers);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/dealer.zip"), dealers));
    QWidget window;
    TMainWindowDialogs dialogs(&window);
    int shown = 0;
    QString chosen;
    // Runs while ShowSetup is still blocking, so the locals captured by reference are alive.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFrmConfig*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTableView& grid = dialog->FraHaendler().Grid();
        shown = grid.model()->rowCount();
        const QModelIndex first = grid.model()->index(0, 0);
        chosen = first.data().toString();
        // Stands for the user's double click on the first row, which chooses that dealer.
        Q_EMIT grid.doubleClicked(first);
        dialog->OkButton().click();
        // If OK did not close the dialog, rejecting it ends the blocking call, and the test fails
        // on the returned false and does not hang.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Mode 1 shows the dealer page alone, so no address is filled in and no prompter is set up.
    EXPECT_TRUE(dialogs.ShowSetup(1, nullptr));
    EXPECT_GT(shown, 1);
    // Fatal, because the id is dereferenced below.
    ASSERT_TRUE(Live().HaendlerId());
    // Ties the stored id back to the row: the name the repository gives for it must be the text
    // read from the first column.
    EXPECT_EQ(THaendlerRepository::Instance().FindHaendler(*Live().HaendlerId())->Name(), chosen);
    EXPECT_EQ(test::TextAt(SavedRoot(), QStringLiteral("dealer")), QString::number(*Live().HaendlerId()));
}

} // namespace
} // namespace kvr
