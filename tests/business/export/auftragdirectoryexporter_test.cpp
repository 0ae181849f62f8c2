// Exports of whole orders into a folder: the files written, the folder and description names, the
// order's export fields, cancel, failing targets and folders that were there before.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "business/export/auftragdirectoryexporter.h"
#include "business/export/auftragdirectoryexporterstatushandler.h"
#include "settings/core/installationconfig.h"
#include "settings/user/usersettings.h"
#include "support/auftragsenderfixture.h"
#include "support/settingsfixture.h"
#include "system/exception.h"

namespace kvr {
namespace {

using S = TAuftragDirectoryExporterStatus;

// Runs TAuftragDirectoryExporter, which is a thread, on sample orders and checks the folder it
// leaves, the fields it sets in the order and the states it reports. RunExporter installs a
// callback, starts the thread and keeps an event loop turning until it has finished, gathering the
// states in this struct. The fixture sets the export settings first, and NewExporter creates
// exporters with a fixed clock, so that folder names are predictable. Replaceable file operations
// let the failure tests break a single step. The last test checks the status handler's lines
// without an export.
struct ExportRun
{
    // Statuses and texts grow together, so an index into one fits the other: the text at 1 belongs
    // to the second status.
    std::vector<S> statuses;
    QStringList texts;
    // Stays false when the guard timer ends the wait instead of the thread.
    bool finished = false;
    int Count(S status) const { return int(std::count(statuses.begin(), statuses.end(), status)); }
};

// `onStatus` runs inside the exporter's own callback, so a test can act at an exact step, for
// example cancel at the second copy.
ExportRun RunExporter(TAuftragDirectoryExporter& exporter,
                      std::function<void(TAuftragDirectoryExporter&)> onStatus = {})
{
    ExportRun run;
    exporter.SetOnStatus([&run, onStatus](TAuftragDirectoryExporter& e) {
        run.statuses.push_back(e.Status());
        run.texts << e.StatusText();
        if (onStatus)
            onStatus(e);
    });
    QEventLoop loop;
    // The connection is made before start, so that even a very short export cannot finish
    // unnoticed. With the loop as context object the lambda runs on the loop's thread, not on the
    // exporter's.
    QObject::connect(&exporter, &QThread::finished, &loop, [&run, &loop] {
        run.finished = true;
        loop.quit();
    });
    // Only a guard against a hanging export, never a measure of time.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    exporter.start();
    // An event loop is used rather than a blocking wait because calls queued for this thread are
    // delivered only while it handles events.
    loop.exec();
    return run;
}

QString Unzip(const QString& archive, const QString& entry, const QByteArray& password)
{
    // With -p unzip writes the entry to standard output, so nothing has to be unpacked to disk. A
    // wrong password or a missing entry shows up as an exit code other than 0.
    const test::ProcessResult result =
        test::RunProgram(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"),
                                                   QString::fromLatin1(password), archive, entry});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    return QString::fromUtf8(result.out);
}

class DirectoryExportTest : public test::AuftragSenderLabTest
{
protected:
    void SetUp() override
    {
        AuftragSenderLabTest::SetUp();
        ASSERT_TRUE(m_target.isValid());
        // The folder is not created here. The exporter has to do that itself, and a failing run
        // can be checked for having left none behind.
        Export().Directory = ExportDir();
        Export().Encryption = false;
        Export().ImageUploadOptimization = false;
        Export().DirectorySelection = TDirectoryExportDirectorySelection::dsUserDefined;
    }

    // Returns the live application settings and not a copy. Changes take effect for the export,
    // and what the exporter stores there can be read back.
    static TDirectoryExportUserSettings& Export()
    {
        return TApplicationSettings::Instance().UserSettings().DirectoryExport();
    }
    QString ExportDir() const { return QDir(m_target.path()).filePath(QStringLiteral("export")); }

    // The order number comes before the dealer number here, but the folder name has them the other
    // way round: 345 and 12 give "12.345".
    TAuftragDirectoryExporter& NewExporter(TAuftrag& auftrag, std::int32_t auftragNr, std::int32_t haendlerNr,
                                           const QString& directory = QString())
    {
        // The vector holds pointers, so references returned earlier stay valid when a further
        // exporter makes it grow.
        m_exporters.push_back(
            std::make_unique<TAuftragDirectoryExporter>(auftrag, directory, auftragNr, haendlerNr));
        TAuftragDirectoryExporter& exporter = *m_exporters.back();
        // The fixed time makes the time stamp "20260304050607" for orders whose folder cannot be
        // named by numbers.
        exporter.SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
        return exporter;
    }

    void TearDown() override
    {
        // The exporters go before the base class is torn down, since they were built on orders
        // that it supplied.
        m_exporters.clear();
        AuftragSenderLabTest::TearDown();
    }

    QTemporaryDir m_target;
    std::vector<std::unique_ptr<TAuftragDirectoryExporter>> m_exporters;
};

TEST_F(DirectoryExportTest, NumberedOrderGoesIntoDealerDotOrderFolderWithItsFiles)
{
    TAuftrag& auftrag = MakeAuftrag(3);
    // An id set beforehand shows that an export with both numbers does not replace it, unlike the
    // one without numbers further down.
    auftrag.SetArchivId(QStringLiteral("alt"));
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    const ExportRun run = RunExporter(exporter);
    ASSERT_TRUE(run.finished);

    EXPECT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    EXPECT_FALSE(exporter.Failed());
    // One copy state appears per photo, three here, and the optimising state is missing because
    // SetUp switched optimisation off.
    EXPECT_EQ(run.statuses, (std::vector<S>{S::Initialisieren, S::Verzeichnis, S::Kopieren, S::Kopieren,
                                            S::Kopieren, S::Auftragsdatei, S::Fertig}));
    EXPECT_EQ(run.texts.at(1), QStringLiteral("12.345"));

    const QDir folder(QDir(ExportDir()).filePath(QStringLiteral("12.345")));
    ASSERT_EQ(exporter.ExportFolder(), folder.path());
    // The list is exact: description, order file and the photos under their upload names. Any
    // further file in the folder fails the comparison below.
    QStringList expected{QStringLiteral("12.345.dsc"), QStringLiteral("auftrag.kvr")};
    for (const auto& position : exporter.UploadPositions()) {
        // Without optimisation the copies must equal the sources byte for byte.
        EXPECT_EQ(test::ReadAll(folder.filePath(position->UploadName())),
                  test::ReadAll(position->GetFullFileName()));
        expected << position->UploadName();
    }
    expected.sort();
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), expected);

    const QByteArray dsc = test::ReadAll(folder.filePath(QStringLiteral("12.345.dsc")));
    EXPECT_TRUE(dsc.contains("345")) << dsc.toStdString();
    EXPECT_TRUE(dsc.contains("Zahlungsart:S\r\n")) << dsc.toStdString();

    const QByteArray password = TInstallationConfig::Instance().OrderPassword();
    const QString kvr = folder.filePath(QStringLiteral("auftrag.kvr"));
    // The file list inside the order file must use the upload names, because those are the names
    // the photos have in the folder.
    const QString fileList = Unzip(kvr, QStringLiteral("filedata.xml"), password);
    for (const auto& position : exporter.UploadPositions())
        EXPECT_TRUE(fileList.contains(position->UploadName())) << fileList.toStdString();
    EXPECT_TRUE(Unzip(kvr, QStringLiteral("auftrag.xml"), password).contains(QStringLiteral("Erika Muster")));

    EXPECT_EQ(auftrag.ArchivId(), QStringLiteral("alt"));
    // The stored folder is the full path without its leading slash, so /tmp/x/export/12.345 would
    // become tmp/x/export/12.345.
    EXPECT_EQ(auftrag.ExportMediumDir(), TAuftragDirectoryExporter::PathWithoutDrive(folder.path()));
    EXPECT_TRUE(folder.path().endsWith(auftrag.ExportMediumDir()));
    EXPECT_FALSE(auftrag.ExportMediumDir().startsWith(QLatin1Char('/')));
    // Nothing of the export stays in the temp folder.
    const QDir temp(TApplicationSettings::Instance().GetTempDir());
    EXPECT_FALSE(temp.exists(QStringLiteral("12.345.dsc")));
    EXPECT_FALSE(temp.exists(QStringLiteral("auftrag.xml")));
}

TEST_F(DirectoryExportTest, OrderWithoutNumbersUsesTheTimeStampAndEncryptsTheDescription)
{
    Export().Encryption = true;
    Export().DirectorySelection = TDirectoryExportDirectorySelection::dsOrderData;
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 0, 0);
    RunExporter(exporter);
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();

    const QDir folder(QDir(ExportDir()).filePath(QStringLiteral("20260304050607")));
    // With encryption on, the description exists only as an entry of auftrag.zip and must not also
    // lie open in the folder.
    EXPECT_TRUE(folder.exists(QStringLiteral("auftrag.zip")));
    EXPECT_FALSE(folder.exists(QStringLiteral("auftrag.dsc")));
    // The description is packed with a password setting of its own, not with the one used for
    // auftrag.kvr.
    const QString dsc = Unzip(folder.filePath(QStringLiteral("auftrag.zip")), QStringLiteral("auftrag.dsc"),
                              TInstallationConfig::Instance().DescriptionPassword());
    EXPECT_TRUE(dsc.contains(QStringLiteral("999999")));
    // Without numbers the time stamp also becomes the archive id, and here the medium folder is
    // just the folder name instead of a whole path.
    EXPECT_EQ(auftrag.ArchivId(), QStringLiteral("20260304050607"));
    EXPECT_EQ(auftrag.ExportMediumDir(), QStringLiteral("20260304050607"));
}

TEST_F(DirectoryExportTest, VoucherIsSpentOnceAndAFailedSpendRemovesTheExport)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.Gutschein().SetNr(QStringLiteral("KVR10P"));
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    RunExporter(exporter);
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    EXPECT_TRUE(auftrag.Gutschein().Used());
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);

    // Spent already: no second request; a refused spend ends the export with nothing left behind.
    TAuftragDirectoryExporter& again = NewExporter(auftrag, 346, 12);
    RunExporter(again);
    EXPECT_TRUE(again.Done());
    EXPECT_EQ(LabRequestsFor(QStringLiteral("bon.use")).size(), 1);
    // Clearing the flag makes the exporter request the spend again; it is this second request that
    // gets refused.
    auftrag.Gutschein().SetUsed(false);
    TAuftragDirectoryExporter& refused = NewExporter(auftrag, 347, 12);
    RunExporter(refused);
    EXPECT_TRUE(refused.Failed());
    EXPECT_EQ(refused.Status(), S::Fehler);
    EXPECT_FALSE(QDir(ExportDir()).exists(QStringLiteral("12.347")));
}

TEST_F(DirectoryExportTest, OneNumberNamesTheDescriptionAndTheTimeStampTheFolder)
{
    struct Case
    {
        std::int32_t auftragNr, haendlerNr;
        QString description;
    };
    // A number of 0 counts as not given. The folder needs both numbers and falls back to the time
    // stamp, while the description keeps the 0 as its part of the name, as in "0.345.dsc".
    const Case cases[] = {{345, 0, QStringLiteral("0.345.dsc")}, {0, 12, QStringLiteral("12.0.dsc")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        TAuftrag& auftrag = MakeAuftrag(1);
        TAuftragDirectoryExporter& exporter = NewExporter(auftrag, c.auftragNr, c.haendlerNr);
        RunExporter(exporter);
        ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
        const QDir folder(QDir(ExportDir()).filePath(QStringLiteral("20260304050607")));
        EXPECT_EQ(exporter.ExportFolder(), folder.path());
        // Both cases export into the same folder because the clock stands still. The second has to
        // replace the first, otherwise two descriptions would be found.
        EXPECT_EQ(folder.entryList({QStringLiteral("*.dsc")}, QDir::Files), QStringList{c.description});
    }
}

TEST_F(DirectoryExportTest, GivenDirectoryIsStoredInTheUserSettingsOnTheOwnersThread)
{
    const QString other = QDir(m_target.path()).filePath(QStringLiteral("anderswo"));
    TAuftrag& auftrag = MakeAuftrag(1);
    // A directory passed to the constructor takes precedence over the configured one and then
    // becomes the new setting.
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12, other);
    RunExporter(exporter);
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    EXPECT_EQ(Export().Directory, other);
    EXPECT_TRUE(QDir(other).exists(QStringLiteral("12.345/auftrag.kvr")));
}

TEST_F(DirectoryExportTest, EarlierExportInTheFolderIsReplaced)
{
    const QDir folder(QDir(ExportDir()).filePath(QStringLiteral("12.345")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    ASSERT_TRUE(test::WriteAll(folder.filePath(QStringLiteral("auftrag.kvr")), "old"));
    // The new order has a single photo and would not overwrite this one, so it vanishes only if
    // the exporter clears out what an earlier export left.
    ASSERT_TRUE(test::WriteAll(folder.filePath(QStringLiteral("9-alt.jpg")), "old"));
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    RunExporter(exporter);
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    EXPECT_FALSE(folder.exists(QStringLiteral("9-alt.jpg")));
    EXPECT_NE(test::ReadAll(folder.filePath(QStringLiteral("auftrag.kvr"))), QByteArray("old"));
}

TEST_F(DirectoryExportTest, FolderWithTheCustomersFilesIsLeftAlone)
{
    const QDir folder(QDir(ExportDir()).filePath(QStringLiteral("12.345")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // A file that does not look like part of an export makes the whole folder off limits: the
    // export fails, adds nothing and removes nothing. The error names the folder so that the user
    // can find it.
    ASSERT_TRUE(test::WriteAll(folder.filePath(QStringLiteral("brief.txt")), "mine"));
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    RunExporter(exporter);
    EXPECT_TRUE(exporter.Failed());
    EXPECT_EQ(exporter.Status(), S::Fehler);
    EXPECT_TRUE(exporter.StatusText().contains(folder.path()));
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QStringLiteral("brief.txt")});
    EXPECT_EQ(test::ReadAll(folder.filePath(QStringLiteral("brief.txt"))), QByteArray("mine"));
}

TEST_F(DirectoryExportTest, CancelDuringTheCopyRemovesTheExportFolder)
{
    TAuftrag& auftrag = MakeAuftrag(3);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    int copies = 0;
    const ExportRun run = RunExporter(exporter, [&copies](TAuftragDirectoryExporter& e) {
        // The counter moves only on copy states, as the second half of the condition is skipped
        // for others. Cancelling at the second of three photos means that one file may already be
        // there and the third must not be announced.
        if (e.Status() == S::Kopieren && ++copies == 2)
            e.Cancel();
    });
    // A cancelled export counts as failed too; only the status tells it apart from an error.
    EXPECT_TRUE(exporter.Failed());
    EXPECT_FALSE(exporter.Done());
    EXPECT_EQ(run.statuses.back(), S::Abgebrochen);
    EXPECT_EQ(run.Count(S::Kopieren), 2);
    EXPECT_FALSE(QDir(ExportDir()).exists(QStringLiteral("12.345")));
    // The medium folder is entered only for an export that succeeded, so the order does not point
    // to a removed folder.
    EXPECT_TRUE(auftrag.ExportMediumDir().isEmpty());

    TAuftragDirectoryExporterStatusHandler handler;
    handler.HandleStatus(exporter, nullptr);
    EXPECT_EQ(handler.StatusText(), QStringLiteral("Abbruch durch Benutzer"));
}

TEST_F(DirectoryExportTest, FailingTargetEndsWithTheErrorAndLeavesNothingBehind)
{
    TAuftrag& auftrag = MakeAuftrag(3);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    TDirectoryExportFileOps ops = TDirectoryExportFileOps::Default();
    int copies = 0;
    // The default copy function is saved before it is replaced, because the new one calls it for
    // the files that should succeed.
    const auto copy = ops.copyFile;
    ops.copyFile = [&copies, copy](const QString& source, const QString& target) {
        // Failing at the second file leaves one real copy in the folder, so the test also proves
        // the clean-up.
        if (++copies == 2)
            throw Exception(QStringLiteral("Keine Berechtigung"));
        copy(source, target);
    };
    exporter.SetFileOps(ops);
    const ExportRun run = RunExporter(exporter);
    EXPECT_TRUE(exporter.Failed());
    EXPECT_EQ(run.statuses.back(), S::Fehler);
    // The exporter passes the exception text on unchanged; the sentence around it comes from the
    // status handler below.
    EXPECT_EQ(exporter.StatusText(), QStringLiteral("Keine Berechtigung"));
    EXPECT_FALSE(QDir(ExportDir()).exists(QStringLiteral("12.345")));

    TAuftragDirectoryExporterStatusHandler handler;
    handler.HandleStatus(exporter, nullptr);
    EXPECT_EQ(handler.StatusText(), QStringLiteral("Es ist ein Fehler aufgetreten: Keine Berechtigung"));
    EXPECT_EQ(handler.Kind(), TAuftragFinishStatusHandler::KindError);
}

TEST_F(DirectoryExportTest, DirectoryChecksNameTheProblem)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    Export().Directory.clear();
    TAuftragDirectoryExporter& none = NewExporter(auftrag, 345, 12);
    RunExporter(none);
    EXPECT_EQ(none.StatusText(), QStringLiteral("Kein Exportverzeichnis definiert."));

    Export().Directory = ExportDir();
    TAuftragDirectoryExporter& locked = NewExporter(auftrag, 345, 12);
    TDirectoryExportFileOps ops = TDirectoryExportFileOps::Default();
    // Only the creation of folders is made to fail, which imitates a location without write
    // permission. It must be set before the exporter starts.
    ops.makePath = [](const QString&) { return false; };
    locked.SetFileOps(ops);
    RunExporter(locked);
    EXPECT_TRUE(locked.Failed());
    EXPECT_EQ(locked.StatusText(),
              QStringLiteral("Das Verzeichnis %1 konnte nicht angelegt werden.").arg(ExportDir()));
    EXPECT_FALSE(QDir(ExportDir()).exists());
}

TEST_F(DirectoryExportTest, FileNameWithAFolderNeverLeavesTheExportFolder)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    ASSERT_TRUE(QDir(m_work.path()).mkpath(QStringLiteral("1-sub")));
    // The file name itself contains a folder. Used as it stands, it would lead to a path below the
    // export folder, so the export must fail, name the file and remove what it had begun.
    AddBild(QStringLiteral("1-sub/bild.jpg"), Qt::red);
    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    RunExporter(exporter);
    EXPECT_TRUE(exporter.Failed());
    EXPECT_TRUE(exporter.StatusText().contains(QStringLiteral("sub/bild.jpg")))
        << exporter.StatusText().toStdString();
    EXPECT_FALSE(QDir(ExportDir()).exists(QStringLiteral("12.345")));
}

TEST_F(DirectoryExportTest, OptimisedExportReportsTheDownsizingAndHoldsTheReducedCopies)
{
    Export().ImageUploadOptimization = true;
    TAuftrag& auftrag = MakeAuftrag(2);
    // The print size has to be known for the optimiser to work out how many pixels a photo needs.
    for (const auto& bild : auftrag.GetBildPositionen()) {
        bild->SetBreite(10);
        bild->SetHoehe(15);
    }
    // One photo larger than its print needs, with an umlaut and a blank in its name.
    TAuftragPositionBild& large = AddBild(QStringLiteral("3-Grüße vom Strand.jpg"), Qt::green);
    QImage photo(2400, 1800, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(large.GetFullFileName(), "JPG", 95));
    // The file was rewritten after AddBild had created it, so the checksum has to be taken again
    // to match the new content.
    large.CalcChecksum();
    large.SetBreite(10);
    large.SetHoehe(15);
    // Kept to show at the end that the optimiser worked on a copy and left the customer's photo
    // untouched.
    const QByteArray original = test::ReadAll(large.GetFullFileName());

    TAuftragDirectoryExporter& exporter = NewExporter(auftrag, 345, 12);
    const ExportRun run = RunExporter(exporter);
    ASSERT_TRUE(exporter.Done()) << exporter.StatusText().toStdString();
    // Two photos from MakeAuftrag and the large one: the state is reported per photo, whether or
    // not it is big enough to be reduced.
    EXPECT_EQ(run.Count(S::Optimieren), 3);
    const QDir folder(exporter.ExportFolder());
    for (const auto& position : exporter.UploadPositions())
        EXPECT_TRUE(folder.exists(position->UploadName())) << position->UploadName().toStdString();

    // The export holds the optimiser's copy under its safe name, reduced to what a 10 x 15 print at
    // the lab's 300 dpi needs, never the customer's original.
    const QStringList copies = folder.entryList({QStringLiteral("*Gruesse_vom_Strand.jpg")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1) << folder.entryList(QDir::Files).join(',').toStdString();
    const QString copy = folder.filePath(copies[0]);
    // 15 cm at 300 dpi are 15 / 2.54 * 300 = 1771.7, rounded to 1772 pixels. The 4:3 shape is
    // kept, so the height is 1772 * 1800 / 2400 = 1329, still more than the 1181 pixels that 10 cm
    // need.
    EXPECT_EQ(QImageReader(copy).size(), QSize(1772, 1329));
    EXPECT_NE(test::ReadAll(copy), original);
    EXPECT_TRUE(folder.entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("[ ü]"))).isEmpty());
    EXPECT_EQ(test::ReadAll(large.GetFullFileName()), original);
}

TEST(DirectoryExporterStatusHandlerTest, EveryCodeHasItsLine)
{
    struct Case
    {
        S status;
        QString text;
        QString line;
        std::uint8_t kind;
    };
    // Only the error has kind 0, the value the failing export above sees as KindError. A cancel
    // has the same kind as normal progress. For a copy the handler cuts the path down to the file
    // name, so /tmp/x/1-a.jpg is shown as 1-a.jpg.
    const std::vector<Case> cases{
        {S::Initialisieren, {}, QStringLiteral("Ausgabeverzeichnis initialisieren"), 2},
        {S::Verzeichnis, QStringLiteral("12.345"), QStringLiteral("Verzeichnis 12.345 erzeugen"), 2},
        {S::Optimieren, QStringLiteral("1-a.jpg"), QStringLiteral("Downsizing 1-a.jpg"), 2},
        {S::Kopieren, QStringLiteral("/tmp/x/1-a.jpg"), QStringLiteral("Kopieren der Datei 1-a.jpg"), 2},
        {S::Auftragsdatei, {}, QStringLiteral("Erstellen der Auftragsdatei"), 2},
        {S::Fertig, {}, QStringLiteral("Fertig"), 2},
        {S::Abgebrochen, {}, QStringLiteral("Abbruch durch Benutzer"), 2},
        {S::Fehler, QStringLiteral("kaputt"), QStringLiteral("Es ist ein Fehler aufgetreten: kaputt"), 0},
    };
    for (const Case& c : cases) {
        // A new handler per case keeps the line of the previous state from passing for the current
        // one.
        TAuftragDirectoryExporterStatusHandler handler;
        handler.HandleStatus(c.status, c.text, nullptr);
        EXPECT_EQ(handler.StatusText(), c.line);
        EXPECT_EQ(handler.Kind(), c.kind) << c.line.toStdString();
    }
}

} // namespace
} // namespace kvr
