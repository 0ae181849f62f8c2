// The export page's logic: the input checks of the three selection modes, the scanner's key sequences,
// the buttons against the exporter's end, and real exports into a temporary folder.
#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "business/export/auftragdirectoryexporter.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/finish/finishdirectoryexportcontroller.h"
#include "gui/finish/frastatusgrid.h"
#include "settings/user/usersettings.h"
#include "support/auftraghomefixture.h"
#include "support/scriptedprompter.h"
#include "system/exception.h"

namespace kvr {
namespace {

using TField = IDirectoryExportFields::TField;
using Selection = TDirectoryExportDirectorySelection;

/// Three fields and the one that has the focus; typing goes into the focused field.
class FakeFields : public IDirectoryExportFields
{
public:
    // The enum value is used directly as the index into the arrays, so the fields must stay within
    // 0 to 2.
    QString Text(TField field) const override { return texts[field]; }
    void SetText(TField field, const QString& text) override { texts[field] = text; }
    void Focus(TField field) override { focused = field; }
    bool IsVisible(TField field) const override { return visible[field]; }

    QString texts[3];
    bool visible[3] = {true, true, false};
    TField focused = fVerzeichnis;
};

// Combines the controller with fake input fields, real pictures and a real exporter. Its callbacks
// only raise counters, which the tests read and by which WaitForTheEnd recognises that an export
// is over.
class FinishDirectoryExportControllerTest : public test::AuftragHomeTest
{
protected:
    void SetUp() override
    {
        test::AuftragHomeTest::SetUp();
        ASSERT_TRUE(m_work.isValid());
        ASSERT_TRUE(m_target.isValid());
        // The hues 70, 140 and 210 make three pictures with different content.
        for (int i = 1; i <= 3; ++i)
            AddBild(QStringLiteral("bild%1.jpg").arg(i), QColor::fromHsv(i * 70, 180, 200));
        Export().Directory = m_target.path();
        // The description writer is registered globally for the process, so TearDown has to remove
        // it again.
        TAuftragDscWriterKvr::InstallAsEditionWriter();
        m_controller = std::make_unique<TFinishDirectoryExportController>(m_grid, m_fields);
        m_controller->SetAuftrag(&m_auftrag);
        m_controller->SetWait([](int) {});
        m_controller->OnNext = [this] { ++m_next; };
        m_controller->OnPrevious = [this] { ++m_previous; };
        m_controller->OnStateChanged = [this] { ++m_stateChanged; };
    }
    void TearDown() override
    {
        // Destroys the controller, and with it the exporter it was given, before the description
        // writer's factory is withdrawn.
        m_controller.reset();
        TAuftragDscWriter::SetEditionFactory({});
        test::AuftragHomeTest::TearDown();
    }

    // Returns the live settings, not a copy, so an assignment takes effect on the controller's
    // next look at them.
    static TDirectoryExportUserSettings& Export()
    {
        return TApplicationSettings::Instance().UserSettings().DirectoryExport();
    }
    void AddBild(const QString& name, const QColor& colour)
    {
        // The export works on real files, so a small but valid JPG is written instead of an empty
        // one.
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(m_work.path()).filePath(name), "JPG"));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        m_auftrag.Positionen().Add(std::move(bild));
    }
    /// Runs the events until the exporter's end has been handled: the start has reported its state
    /// change already, so the next event of the page is the end.
    void WaitForTheEnd()
    {
        // A successful end raises m_next and a failed one m_stateChanged, so their sum changes
        // either way. It is read on entry, hence the call must follow the start before other
        // events are processed. The pass limit lets a stuck export fail in the test's checks
        // instead of blocking the run.
        const int before = m_next + m_stateChanged;
        QEventLoop loop;
        for (int i = 0; i < 40000 && m_next + m_stateChanged == before; ++i)
            loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    /// Feeds a scanner's or a typist's keys into the focused field.
    void Type(const QString& keys)
    {
        for (const QChar key : keys) {
            // KeyPress returns true for a key the controller has used up itself; any other key
            // ends up in the field, as it would in a real edit box.
            if (!m_controller->KeyPress(key))
                m_fields.texts[m_fields.focused] += key;
        }
    }
    /// The warning the check showed, empty when it passed.
    QString Check()
    {
        // CheckInput reports a problem by a message followed by SilentAbort. The exception is
        // swallowed and the text returned. Several messages would be joined by a bar and so fail a
        // comparison with a single one.
        test::ScriptedPrompter prompter;
        try {
            m_controller->CheckInput();
        } catch (const SilentAbort&) {
        }
        return prompter.Texts().join(QLatin1Char('|'));
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_grid.Model().Count(); ++i)
            rows << m_grid.Model().Row(i).Beschreibung;
        return rows;
    }

    // Pictures are read from m_work and exported into m_target, so source and result never mix.
    QTemporaryDir m_work;
    QTemporaryDir m_target;
    TAuftrag m_auftrag;
    TFraStatusGrid m_grid;
    FakeFields m_fields;
    std::unique_ptr<TFinishDirectoryExportController> m_controller;
    int m_next = 0;
    int m_previous = 0;
    int m_stateChanged = 0;
};

TEST_F(FinishDirectoryExportControllerTest, OrderDataIsCheckedFieldByField)
{
    Export().DirectorySelection = Selection::dsOrderData;
    struct Case
    {
        QString haendler;
        QString auftrag;
        QString warning;
        TField focus;
    };
    // Digits alone are accepted: a letter as in "12a" and a decimal point as in "3.5" are both
    // refused, each with the focus on the field at fault.
    const Case cases[] = {
        {"", "345", "Bitte HändlerNr eingeben.", TField::fHaendlerNr},
        {"12", "", "Bitte AuftragsNr eingeben.", TField::fAuftragNr},
        {"12a", "345", "HändlerNr muss numerisch sein.", TField::fHaendlerNr},
        {"12", "3.5", "AuftragsNr muss numerisch sein.", TField::fAuftragNr},
        {"12", "345", "", TField::fVerzeichnis},
    };
    for (const Case& c : cases) {
        m_fields.texts[TField::fHaendlerNr] = c.haendler;
        m_fields.texts[TField::fAuftragNr] = c.auftrag;
        // Starts the focus on a field this mode does not check. In the valid case it must still be
        // there, which shows that a passing check leaves the focus alone.
        m_fields.focused = TField::fVerzeichnis;
        EXPECT_EQ(Check(), c.warning) << c.haendler.toStdString() << "/" << c.auftrag.toStdString();
        EXPECT_EQ(m_fields.focused, c.focus) << c.warning.toStdString();
    }
}

TEST_F(FinishDirectoryExportControllerTest, AUserDefinedFolderNeedsAReadyDriveWithRoomForTheOrder)
{
    Export().DirectorySelection = Selection::dsUserDefined;
    constexpr qint64 mb = 1024 * 1024;
    struct Case
    {
        QString folder;
        TDirectoryExportDrive drive;
        qint64 orderKb;
        QString warning;
    };
    // The drive's values are its path, whether it is ready, whether it is write-protected, and its
    // free bytes. The protected drive also has 0 bytes free, yet the protection is what gets
    // reported, so it is checked before the space. 95,000 KB are about 92.8 MB and would fit into
    // 100 MB, but the check demands 102 MB, so it adds a reserve. 90,000 KB, about 87.9 MB, still
    // pass.
    const Case cases[] = {
        {"", {"/media/stick", true, false, 100 * mb}, 10, "Bitte wählen Sie ein Verzeichnis."},
        {"/media/stick/fotos",
         {"/media/stick", false, false, 100 * mb},
         10,
         "Laufwerk /media/stick ist nicht bereit."},
        {"/media/stick/fotos",
         {"/media/stick", true, true, 0},
         10,
         "Laufwerk /media/stick ist schreibgeschützt."},
        {"/media/stick/fotos",
         {"/media/stick", true, false, 100 * mb},
         95000,
         "Es ist zu wenig Speicherplatz auf dem Datenträger verfügbar.\nBenötigt: 102 MB, Verfügbar 100 MB"},
        {"/media/stick/fotos", {"/media/stick", true, false, 100 * mb}, 90000, ""},
    };
    for (const Case& c : cases) {
        m_fields.texts[TField::fVerzeichnis] = c.folder;
        // The probes replace the real drive and the size calculation. They keep a reference to the
        // case, which stays valid because the array outlives the loop, and each pass replaces them
        // before the check.
        m_controller->SetDriveProbe([&c](const QString&) { return c.drive; });
        m_controller->SetSizeProbe([&c](TAuftrag&, qint64) { return c.orderKb; });
        EXPECT_EQ(Check(), c.warning) << c.folder.toStdString() << " " << c.orderKb;
    }
}

TEST_F(FinishDirectoryExportControllerTest, TheAutomaticModeChecksNothing)
{
    Export().DirectorySelection = Selection::dsAutomatic;
    // Passes although both number fields are empty and no probe was set.
    EXPECT_EQ(Check(), QString());
}

TEST_F(FinishDirectoryExportControllerTest, AScannerFillsBothNumbersAndLeavesTheFocusOnTheDealer)
{
    Export().DirectorySelection = Selection::dsOrderData;
    m_controller->Show();
    // Type writes into whichever field has the focus, so the scan below makes sense only if Show
    // has put it on the dealer number.
    ASSERT_EQ(m_fields.focused, TField::fHaendlerNr);
    // The leading B opens the dealer number 12, BC switches to the order number 345, and the final
    // C ends the scan and returns the focus for the next one. None of the letters may end up in a
    // field.
    Type(QStringLiteral("B12BC345C"));
    EXPECT_EQ(m_fields.texts[TField::fHaendlerNr], QStringLiteral("12"));
    EXPECT_EQ(m_fields.texts[TField::fAuftragNr], QStringLiteral("345"));
    EXPECT_EQ(m_fields.focused, TField::fHaendlerNr);

    // A second scan replaces both numbers.
    Type(QStringLiteral("B7BC8C"));
    // The fields still held 12 and 345; without being emptied they would now read 127 and 3458.
    EXPECT_EQ(m_fields.texts[TField::fHaendlerNr], QStringLiteral("7"));
    EXPECT_EQ(m_fields.texts[TField::fAuftragNr], QStringLiteral("8"));
}

TEST_F(FinishDirectoryExportControllerTest, TypingBInTheOrderFieldEmptiesTheDealerFieldAndMovesThere)
{
    Export().DirectorySelection = Selection::dsOrderData;
    m_controller->Show();
    m_fields.texts[TField::fHaendlerNr] = QStringLiteral("99");
    m_fields.focused = TField::fAuftragNr;
    // The 4 is an ordinary key and stays in the order field. The B is taken as the start of a new
    // dealer number, so the old 99 must go and the 4 must remain.
    Type(QStringLiteral("4B"));
    EXPECT_EQ(m_fields.texts[TField::fAuftragNr], QStringLiteral("4"));
    EXPECT_TRUE(m_fields.texts[TField::fHaendlerNr].isEmpty());
    EXPECT_EQ(m_fields.focused, TField::fHaendlerNr);
}

TEST_F(FinishDirectoryExportControllerTest, TheScanShortCutFocusesTheOrderFieldWhenItIsShown)
{
    m_fields.focused = TField::fHaendlerNr;
    // The result tells whether the short cut was used. With the order field hidden it is false and
    // the focus stays where it was.
    EXPECT_TRUE(m_controller->ScanStart());
    EXPECT_EQ(m_fields.focused, TField::fAuftragNr);
    m_fields.visible[TField::fAuftragNr] = false;
    m_fields.focused = TField::fHaendlerNr;
    EXPECT_FALSE(m_controller->ScanStart());
    EXPECT_EQ(m_fields.focused, TField::fHaendlerNr);
}

TEST_F(FinishDirectoryExportControllerTest, ShowingPreparesTheFieldsOfTheMode)
{
    Export().DirectorySelection = Selection::dsUserDefined;
    // A leftover from an earlier visit: Show empties it even though this mode does not display the
    // number fields.
    m_fields.texts[TField::fHaendlerNr] = QStringLiteral("1");
    m_controller->Show();
    EXPECT_TRUE(m_fields.texts[TField::fHaendlerNr].isEmpty());
    EXPECT_EQ(m_fields.texts[TField::fVerzeichnis], m_target.path());
    EXPECT_EQ(m_fields.focused, TField::fVerzeichnis);
    const auto controls = m_controller->Controls();
    EXPECT_TRUE(controls.UserDefinedVisible);
    EXPECT_FALSE(controls.OrderDataVisible);
    EXPECT_TRUE(controls.NextVisible);
    EXPECT_FALSE(controls.RetryVisible);
    EXPECT_TRUE(controls.PreviousEnabled);
    // In this mode showing the page only prepares it; no exporter exists yet.
    EXPECT_EQ(m_controller->Exporter(), nullptr);
}

TEST_F(FinishDirectoryExportControllerTest, TheAutomaticModeExportsAsSoonAsThePageIsShown)
{
    Export().DirectorySelection = Selection::dsAutomatic;
    m_controller->Show();
    ASSERT_NE(m_controller->Exporter(), nullptr);
    EXPECT_FALSE(m_controller->Controls().OrderDataVisible);
    EXPECT_FALSE(m_controller->Controls().UserDefinedVisible);
    // The export is already running, so there is nothing to confirm and the button is hidden.
    EXPECT_FALSE(m_controller->Controls().NextVisible);
    WaitForTheEnd();

    EXPECT_EQ(m_next, 1) << Rows().join('|').toStdString();
    EXPECT_TRUE(m_controller->Exporter()->Done());
    const QString folder = m_controller->Exporter()->ExportFolder();
    EXPECT_TRUE(folder.startsWith(m_target.path()));
    // Looks up each file under the name the exporter assigned to it, not under the name of the
    // source picture.
    for (const auto& position : m_controller->Exporter()->UploadPositions())
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(position->UploadName())))
            << position->UploadName().toStdString();
    EXPECT_FALSE(Rows().isEmpty());
    EXPECT_TRUE(m_controller->Controls().PreviousEnabled);
}

TEST_F(FinishDirectoryExportControllerTest, AFailedExportOffersRetryAndBackAndTheRetryExportsAgain)
{
    Export().DirectorySelection = Selection::dsOrderData;
    bool failCopy = true;
    // The factory is asked for a new exporter on each attempt and reads failCopy by reference, so
    // clearing the flag later is enough to make the retry succeed. Note the order of the numbers:
    // the order first, then the dealer.
    m_controller->SetExporterFactory([&failCopy](TAuftrag& auftrag, const QString& folder,
                                                 std::int32_t auftragNr, std::int32_t haendlerNr) {
        auto exporter = std::make_unique<TAuftragDirectoryExporter>(auftrag, folder, auftragNr, haendlerNr);
        // Starts from the real file operations and swaps only the copying, so everything else in
        // the export behaves as usual.
        TDirectoryExportFileOps ops = TDirectoryExportFileOps::Default();
        if (failCopy)
            ops.copyFile = [](const QString&, const QString&) {
                throw Exception(QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr verfügbar."));
            };
        exporter->SetFileOps(ops);
        return exporter;
    });
    m_controller->Show();
    Type(QStringLiteral("B12BC345C"));
    m_controller->Next();
    // This attempt ends through OnStateChanged, since a failed export does not move the page on.
    WaitForTheEnd();

    ASSERT_EQ(m_controller->Exporter()->Status(), TAuftragDirectoryExporterStatus::Fehler);
    const auto failed = m_controller->Controls();
    EXPECT_TRUE(failed.RetryVisible);
    EXPECT_TRUE(failed.PreviousEnabled);
    EXPECT_FALSE(failed.NextVisible);
    EXPECT_FALSE(failed.CancelVisible);
    EXPECT_EQ(m_next, 0);
    EXPECT_EQ(m_grid.Model().Row(m_grid.Model().Count() - 1).Status, 1);

    failCopy = false;
    // Next doubles as the retry: it starts a fresh export with the numbers still in the fields.
    m_controller->Next();
    WaitForTheEnd();
    EXPECT_EQ(m_next, 1);
    // The folder is named dealer number, point, order number: 12 and 345 give 12.345. The order
    // remembers only this name, without the target path.
    EXPECT_EQ(m_controller->Exporter()->ExportFolder(),
              QDir(m_target.path()).filePath(QStringLiteral("12.345")));
    EXPECT_EQ(m_auftrag.ExportMediumDir(), QStringLiteral("12.345"));
}

TEST_F(FinishDirectoryExportControllerTest, ClosingIsRefusedWhileTheExportRuns)
{
    Export().DirectorySelection = Selection::dsAutomatic;
    m_controller->Show();
    test::ScriptedPrompter prompter;
    bool canClose = true;
    m_controller->CloseQuery(canClose);
    // The export may have finished before this point, so the refusal is checked only while it is
    // still active. The check after WaitForTheEnd holds in either case.
    if (m_controller->IsExportActive()) {
        EXPECT_FALSE(canClose);
        EXPECT_EQ(prompter.Texts(),
                  QStringList{QStringLiteral(
                      "Die Applikation kann nicht beendet werden wenn der Export aktiv ist.")});
    }
    WaitForTheEnd();
    // Set back to true because CloseQuery may have cleared it above; the second call must leave it
    // as it is.
    canClose = true;
    m_controller->CloseQuery(canClose);
    EXPECT_TRUE(canClose);
}

TEST_F(FinishDirectoryExportControllerTest, TheSimulationAddsTenRowsAndMovesOn)
{
    TApplicationSettings::Instance().SetFinishSimulation(true);
    Export().DirectorySelection = Selection::dsAutomatic;
    // The simulation runs completely inside Show: rows and OnNext are there on return, without
    // processing events, and no exporter is created.
    m_controller->Show();
    EXPECT_EQ(m_controller->Exporter(), nullptr);
    EXPECT_EQ(Rows().first(), QStringLiteral("FinishSimulation aktiv"));
    EXPECT_EQ(Rows().last(), QStringLiteral("Simulating DirectoryExport 10"));
    EXPECT_EQ(m_next, 1);
}

} // namespace
} // namespace kvr
