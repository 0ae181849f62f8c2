// Whole order transfers against the lab simulator: booking, FTP and HTTP uploads, verification and
// resend, faults of the lab's servers, cancel and resume.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include "business/transfer/auftragftpsender.h"
#include "business/transfer/auftraghttpsender.h"
#include "business/transfer/auftragsenderstatushandler.h"
#include "business/transfer/kreditkartenvalidator.h"
#include "platform/net/httpclient.h"
#include "settings/lab/systemsettings.h"
#include "support/auftragsenderfixture.h"
#include "support/settingsfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

namespace kvr {
namespace {

using S = TAuftragSenderStatus;
using test::AuftragSenderLabTest;
using test::RunSender;
using P = TInternetUserSettingsProtocol;

// Lets one test body run over both protocols. The senders are handed out as references to the base
// class and belong to the fixture, so a test must not use them after clearing `m_senders`.
class AuftragSenderUploadTest : public AuftragSenderLabTest
{
protected:
    TAuftragSender& NewSenderFor(P protocol, TAuftrag& auftrag)
    {
        if (protocol == P::ipFtp)
            return NewSender<TAuftragFtpSender>(auftrag);
        return NewSender<TAuftragHttpSender>(auftrag);
    }
};

QString Json(const QJsonObject& object, const char* key)
{
    // A missing key or a value that is not a string gives an empty string, so records of another
    // kind simply do not match when requests are filtered.
    return object.value(key).toString();
}

TEST_F(AuftragSenderUploadTest, HttpOrderIsBookedSentCheckedAndFinished)
{
    TAuftrag& auftrag = MakeAuftrag(3);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    // Checked first in these tests, because the status, the counts and the recorded requests are
    // final only when the run has ended.
    ASSERT_TRUE(run.finished);

    EXPECT_FALSE(sender.Failed()) << sender.StatusText().toStdString();
    EXPECT_TRUE(sender.Done());
    EXPECT_EQ(sender.Status(), S::Erfolgreich);
    EXPECT_FALSE(sender.OrderNumber().isEmpty());
    EXPECT_EQ(auftrag.Id(), sender.OrderNumber());
    // The index is zero-based and names the last image that was sent, so three images end at 2.
    EXPECT_EQ(sender.ResumeIndex(), 2);
    EXPECT_EQ(run.statuses.front(), S::Anlegen);
    // Only images are counted here; the file list and the order description are uploaded without
    // this status.
    EXPECT_EQ(run.Count(S::Uebertragen), 3);
    EXPECT_TRUE(run.Saw(S::BestellungSenden));
    EXPECT_FALSE(run.Saw(S::Uebertragungsfehler));
    ASSERT_FALSE(run.percents.empty());
    EXPECT_EQ(*std::max_element(run.percents.begin(), run.percents.end()), 100);
    ExpectFilesArrived(sender);

    const QStringList services = HttpServices();
    // Three uploads for the images, then the check of what arrived, then two more for the file
    // list and the order description. The order is finished only after these.
    const QStringList expected{"order.prepare", "check",        "order.start", "upload", "upload",
                               "upload",        "upload.check", "upload",      "upload", "order.finish"};
    EXPECT_EQ(services, expected) << services.join(',').toStdString();
    // The indexes used below follow the expected list: 0 is the booking, 1 the server check and 8
    // the upload of the order description.
    const QList<QJsonObject> requests = Requests("http");
    EXPECT_EQ(requests[0].value("port").toInt(), m_lab.ServicePort());
    EXPECT_EQ(requests[1].value("port").toInt(), m_lab.UploadPort());
    EXPECT_EQ(requests[0].value("query").toObject().value("type").toString(), "H");
    EXPECT_EQ(requests[0].value("query").toObject().value("files").toString(), "3");
    // The order value is sent with a decimal comma.
    EXPECT_EQ(requests[0].value("query").toObject().value("value").toString(), "12,5");
    for (const QJsonObject& request : requests)
        EXPECT_TRUE(request.value("error").isNull() || Json(request, "error").isEmpty())
            << Json(request, "error").toStdString();
    // The order description is posted under its final name.
    EXPECT_EQ(requests[8].value("form").toObject().value("filename").toString(),
              sender.OrderNumber() + ".dsc");
}

TEST_F(AuftragSenderUploadTest, HttpUploadLogsTheStatusOfEveryAnswer)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    TLogFile::Instance().SetDebugEnabled(true);
    test::LogCapture log;
    const test::SenderRun run = RunSender(sender);
    // The log is shared by the whole process, so debug output is switched off before the first
    // assertion that could leave the test early.
    TLogFile::Instance().SetDebugEnabled(false);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(sender.Done()) << sender.StatusText().toStdString();

    // One line for each post (image, file list, description) and the check.
    const QStringList lines = log.Lines().split('\n').filter("Http Status:");
    // One image gives three posts and one check. The booking, start and finish requests do not
    // write this line.
    EXPECT_EQ(lines.size(), 4) << log.Lines().toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.trimmed().endsWith(" 200 OK")) << line.toStdString();
}

TEST_F(AuftragSenderUploadTest, FtpOrderUsesTheLabsSessionAndRenamesTheDescriptionLast)
{
    TAuftrag& auftrag = MakeAuftrag(2);
    auto& sender = NewSender<TAuftragFtpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);

    ASSERT_TRUE(sender.Done()) << sender.StatusText().toStdString();
    EXPECT_EQ(run.statuses.front(), S::Anlegen);
    EXPECT_TRUE(run.Saw(S::Verbinden));
    EXPECT_EQ(run.Count(S::Uebertragen), 2);
    EXPECT_EQ(run.Last(), S::Erfolgreich);
    ASSERT_FALSE(run.percents.empty());
    EXPECT_EQ(*std::max_element(run.percents.begin(), run.percents.end()), 100);
    ExpectFilesArrived(sender);
    // The temporary name must be gone, since the description is renamed and not copied.
    EXPECT_FALSE(QFile::exists(m_lab.OrderDir(sender.OrderNumber()) + "/" + sender.OrderNumber() + ".tmp"));

    const QString nr = sender.OrderNumber();
    const QStringList ftp = FtpCommands();
    // `value()` gives an empty string when fewer commands were recorded, so a failed login shows
    // as a mismatch. The order number serves as the user name.
    EXPECT_EQ(ftp.value(0), "USER " + nr);
    EXPECT_EQ(ftp.value(1), "PASS");
    // Keeps only the commands that store, rename or list files, so that the session's other
    // commands do not matter to the comparison.
    const QStringList stores = ftp.filter(QRegularExpression("^(STOR|RNFR|RNTO|LIST)"));
    // The listing after the images is the check of their arrival. The description is stored as
    // `.tmp` and renamed last, so a `.dsc` file appears only once it is complete.
    const QStringList expected{"STOR 1-bild1.jpg",   "STOR 2-bild2.jpg",    "LIST",
                               "STOR filedata.xml",  "STOR " + nr + ".tmp", "RNFR " + nr + ".tmp",
                               "RNTO " + nr + ".dsc"};
    EXPECT_EQ(stores, expected) << ftp.join(',').toStdString();

    const QStringList services = HttpServices();
    // The FTP session is requested after the order has started and closed only after the order is
    // finished.
    const QStringList expectedHttp{"order.prepare", "check",        "order.start",
                                   "prepareftp",    "order.finish", "prepareftp.stop"};
    EXPECT_EQ(services, expectedHttp) << services.join(',').toStdString();
    EXPECT_EQ(Requests("http")[0].value("query").toObject().value("type").toString(), "F");

    // The lab closed the session, and its password never reached the log.
    const QJsonObject session = QJsonDocument::fromJson(test::ReadAll(m_lab.StateDir() + "/records.json"))
                                    .object()
                                    .value("sessions")
                                    .toObject()
                                    .value(nr)
                                    .toObject();
    const QString password = session.value("password").toString();
    // An empty password would make the search in the log meaningless, because an empty text is
    // found in any log.
    ASSERT_FALSE(password.isEmpty());
    EXPECT_FALSE(session.value("active").toBool());
    const QByteArray log = test::ReadAll(TLogFile::Instance().GetLogFileName());
    // Proves that the log file covers this session; otherwise the missing password would say
    // nothing.
    ASSERT_TRUE(log.contains("Preparing ftp session for auftrag " + nr.toUtf8()));
    EXPECT_FALSE(log.contains(password.toUtf8()));
}

TEST_F(AuftragSenderUploadTest, ARefusedOrderServiceFallsBackToTheOtherServers)
{
    m_lab.SetFaults(QJsonObject{{"refuse", QJsonArray{m_lab.ServicePort()}}});
    // The new fault may take a moment to act, so the test waits until the port really refuses
    // before it starts the sender.
    ASSERT_TRUE(WaitUntilRefused(m_lab.ServicePort()));
    TAuftrag& auftrag = MakeAuftrag(1);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    // Fixes the random choice among the servers, so that the fallback takes the same path on each
    // run.
    sender.SetRandomIndex([](int) { return 0; });
    ASSERT_TRUE(RunSender(sender).finished);
    EXPECT_TRUE(sender.Done()) << sender.StatusText().toStdString();
    ASSERT_NE(sender.UploadServer(), nullptr);
    // Both the uploads and the order requests must have moved to the server that answers.
    EXPECT_EQ(sender.UploadServer()->Id, 2);
    EXPECT_EQ(sender.RequestServer()->Id, 2);
    ExpectFilesArrived(sender);

    // With every server refusing, the booking ends with an error, not a success.
    m_lab.SetFaults(QJsonObject{{"refuse", QJsonArray{"*"}}});
    ASSERT_TRUE(WaitUntilRefused(m_lab.UploadPort()));
    TAuftrag& second = MakeAuftrag(1);
    auto& refused = NewSender<TAuftragHttpSender>(second);
    ASSERT_TRUE(RunSender(refused).finished);
    EXPECT_TRUE(refused.Failed());
    EXPECT_FALSE(refused.Done());
    EXPECT_EQ(refused.Status(), S::Fehler);
    EXPECT_EQ(refused.StatusText(), "Es konnte kein Server gefunden werden");
}

TEST_F(AuftragSenderUploadTest, ADroppedConnectionAtTheFirstStoreIsRetried)
{
    // One dropped connection is enough: the second attempt meets a working server.
    m_lab.SetFaults(QJsonObject{{"ftpdropstor", 1}});
    TAuftrag& auftrag = MakeAuftrag(2);
    auto& sender = NewSender<TAuftragFtpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(sender.Done()) << sender.StatusText().toStdString();
    EXPECT_EQ(run.Count(S::Uebertragungsfehler), 1);
    ASSERT_EQ(run.Count(S::NeuerVersuch), 1);
    // Statuses and texts are recorded side by side, so the position of a status is also the index
    // of its text. The count asserted above guarantees that the search finds one. The text is the
    // number of the new attempt.
    const auto retry =
        std::find(run.statuses.begin(), run.statuses.end(), S::NeuerVersuch) - run.statuses.begin();
    EXPECT_EQ(run.texts[int(retry)], "1");
    ExpectFilesArrived(sender);
}

TEST_F(AuftragSenderUploadTest, ATruncatedUploadIsCaughtByTheCheckAndSentAgain)
{
    for (const auto protocol : {P::ipFtp, P::ipHttp}) {
        SCOPED_TRACE(int(protocol));
        // Set again for each protocol, because the single truncation is used up by one run.
        m_lab.SetFaults(QJsonObject{{"truncate", 1}});
        TAuftrag& auftrag = MakeAuftrag(2);
        TAuftragSender& sender = NewSenderFor(protocol, auftrag);
        const test::SenderRun run = RunSender(sender);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(sender.Done()) << sender.StatusText().toStdString();
        EXPECT_EQ(run.Count(S::Nachsenden), 1);
        // Two images and one repeat: only the truncated file is sent again, not both.
        EXPECT_EQ(run.Count(S::Uebertragen), 3);
        ExpectFilesArrived(sender);
    }
}

TEST_F(AuftragSenderUploadTest, VerificationByExistenceAcceptsAWrongSize)
{
    // Only the presence of a file is checked now, so the shortened image passes and nothing is
    // sent again. The arrival of the full files is therefore not tested here.
    Internet().UploadVerification = TUploadVerification::Existence;
    m_lab.SetFaults(QJsonObject{{"truncate", 1}});
    TAuftrag& auftrag = MakeAuftrag(1);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(sender.Done());
    EXPECT_FALSE(run.Saw(S::Nachsenden));
}

TEST_F(AuftragSenderUploadTest, FilesStillWrongAfterTheResendEndWithAnError)
{
    // Two images sent twice make four uploads, so five truncations spoil the resend as well.
    m_lab.SetFaults(QJsonObject{{"truncate", 5}});
    TAuftrag& auftrag = MakeAuftrag(2);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(sender.Failed());
    EXPECT_FALSE(sender.Done());
    ASSERT_TRUE(run.Saw(S::Fehlend));
    const auto missing =
        std::find(run.statuses.begin(), run.statuses.end(), S::Fehlend) - run.statuses.begin();
    // The text is the number of files that are still wrong after the resend, here both.
    EXPECT_EQ(run.texts[int(missing)], "2");
    EXPECT_EQ(sender.Status(), S::Fehler);
    EXPECT_EQ(sender.StatusText(), "retry failed");
    // The lab must not be told to process an order whose images are incomplete.
    EXPECT_FALSE(HttpServices().contains("order.finish"));
}

TEST_F(AuftragSenderUploadTest, RefusedAnswersAreNeverReportedAsSuccess)
{
    struct Case
    {
        const char* name;
        TInternetUserSettingsProtocol protocol;
        QJsonObject faults;
        // The text for a refused FTP session is left open; there the test only asks that some text
        // is given.
        QString text; // empty: only the error status is checked
    };
    const Case cases[] = {
        {"prepare",
         P::ipHttp,
         {{"status", QJsonObject{{"order.prepare", "FAILED"}}}},
         "Fehler beim Aktualisieren der verfügbaren Server."},
        {"finish",
         P::ipHttp,
         {{"status", QJsonObject{{"order.finish", "WRONG KEY"}}}},
         "Fehler beim Verarbeiten des Auftrags durch den Server."},
        {"ftp session", P::ipFtp, {{"status", QJsonObject{{"prepareftp", "FAILED"}}}}, {}},
        {"every upload post",
         P::ipHttp,
         {{"status", QJsonObject{{"upload", "FAILED"}}}},
         "Upload failed: Response was failed"},
        {"not xml",
         P::ipHttp,
         {{"notxml", QJsonArray{"order.finish"}}},
         "Fehler beim Verarbeiten des Auftrags durch den Server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases rely on new faults replacing the old ones: a booking that still failed would
        // end the `finish` case with the wrong text.
        m_lab.SetFaults(c.faults);
        TAuftrag& auftrag = MakeAuftrag(1);
        TAuftragSender& sender = NewSenderFor(c.protocol, auftrag);
        const test::SenderRun run = RunSender(sender);
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(sender.Failed());
        EXPECT_FALSE(sender.Done());
        // Success must not be reported even in passing before the error, so the whole list of
        // statuses is searched and not just the last one.
        EXPECT_FALSE(run.Saw(S::Erfolgreich));
        EXPECT_EQ(sender.Status(), S::Fehler);
        if (!c.text.isEmpty())
            EXPECT_EQ(sender.StatusText(), c.text);
        else
            EXPECT_FALSE(sender.StatusText().isEmpty());
    }
}

TEST_F(AuftragSenderUploadTest, AResumedSenderTakesOverTheOrderFilesOfThePreviousOne)
{
    // The files arrive, then the voucher is refused.
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.Gutschein().SetNr(QStringLiteral("UNBEKANNT"));
    // Held by the test itself and not by the fixture, because it has to be destroyed in the middle
    // of the test.
    auto previous = std::make_unique<TAuftragHttpSender>(auftrag, false);
    ASSERT_TRUE(RunSender(*previous).finished);
    ASSERT_TRUE(previous->Failed());
    const QString dsc = previous->OrderDescriptionPath();
    ASSERT_TRUE(QFile::exists(dsc));

    auftrag.Gutschein().SetNr(QStringLiteral("KVR10P"));
    // The order files change their owner here: the new sender gets the path and the old one is
    // left without it. That is why destroying the old sender below does not delete the description
    // the resumed transfer needs.
    TAuftragSender& resumed = Keep(previous->CreateResumed());
    EXPECT_EQ(resumed.OrderDescriptionPath(), dsc);
    EXPECT_TRUE(previous->OrderDescriptionPath().isEmpty());
    previous.reset();
    EXPECT_TRUE(QFile::exists(dsc));
    const test::SenderRun run = RunSender(resumed);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(resumed.Done()) << resumed.StatusText().toStdString();
    // Everything had arrived: only the order files travel again.
    EXPECT_EQ(run.Count(S::Uebertragen), 0);
    // Destroys the resumed sender, and with it the order files it took over; `resumed` must not be
    // used after this line.
    m_senders.clear();
    EXPECT_FALSE(QFile::exists(dsc));
}

TEST_F(AuftragSenderUploadTest, AWithdrawnFtpOrderEndsItsSessionEvenWhenTheWithdrawalIsRefused)
{
    // The files arrive, then the lab refuses the voucher: the log says why the order ended, and the
    // session stays open for a resumed sender until the order is withdrawn.
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.Gutschein().SetNr(QStringLiteral("UNBEKANNT"));
    auto& sender = NewSender<TAuftragFtpSender>(auftrag);
    test::LogCapture log;
    ASSERT_TRUE(RunSender(sender).finished);
    ASSERT_TRUE(sender.Failed());
    const QString nr = sender.OrderNumber();
    EXPECT_TRUE(log.Lines().contains("Transfer of order " + nr + " ended with an error: "))
        << log.Lines().toStdString();
    EXPECT_FALSE(HttpServices().contains("prepareftp.stop"));

    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"order.cancel", "FAILED"}}}});
    // The refusal by the lab must neither throw out of this call nor keep the session from being
    // closed.
    sender.RemoveOrderFromServer();
    const QStringList services = HttpServices();
    // The list from the voucher request onwards shows that nothing came between the refusal and
    // the withdrawal, and that the session is closed last.
    EXPECT_EQ(services.mid(services.indexOf("bon.use")),
              QStringList({"bon.use", "order.cancel", "prepareftp.stop"}))
        << services.join(',').toStdString();
    const QJsonObject session = QJsonDocument::fromJson(test::ReadAll(m_lab.StateDir() + "/records.json"))
                                    .object()
                                    .value("sessions")
                                    .toObject()
                                    .value(nr)
                                    .toObject();
    // The default of true makes a missing session record fail the test instead of passing as
    // closed.
    EXPECT_FALSE(session.value("active").toBool(true));
    // The sender forgets its order number although the lab refused the withdrawal.
    EXPECT_TRUE(sender.OrderNumber().isEmpty());
}

TEST_F(AuftragSenderUploadTest, AFileThatFailsEveryAttemptEndsWithTheErrorNotACancel)
{
    m_lab.SetFaults(QJsonObject{{"httpcode", QJsonObject{{"upload", 503}}}});
    TAuftrag& auftrag = MakeAuftrag(1);
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    // Four errors are the first attempt and three retries; the last failure is not followed by
    // another attempt.
    EXPECT_EQ(run.Count(S::Uebertragungsfehler), 4);
    EXPECT_EQ(run.Count(S::NeuerVersuch), 3);
    EXPECT_EQ(sender.Status(), S::Fehler);
    EXPECT_TRUE(sender.StatusText().startsWith("Upload failed: ")) << sender.StatusText().toStdString();
    EXPECT_TRUE(sender.StatusText().contains("503")) << sender.StatusText().toStdString();
    // No image arrived, so there is no last sent index and a resumed sender would begin with the
    // first image.
    EXPECT_EQ(sender.ResumeIndex(), -1);
}

TEST_F(AuftragSenderUploadTest, CancelDuringTheTransferEndsAsCancelledAndResumeSendsTheRest)
{
    for (const auto protocol : {P::ipFtp, P::ipHttp}) {
        SCOPED_TRACE(int(protocol));
        TAuftrag& auftrag = MakeAuftrag(4);
        TAuftragSender& sender = NewSenderFor(protocol, auftrag);
        int sending = 0;
        const test::SenderRun run = RunSender(sender, [&sending](TAuftragSender& s) {
            // The counter rises only when the status is the transfer of an image, so the cancel
            // comes at the start of the third image.
            if (s.Status() == S::Uebertragen && ++sending == 3)
                s.Cancel();
        });
        ASSERT_TRUE(run.finished);
        EXPECT_TRUE(sender.Failed());
        EXPECT_FALSE(sender.Done());
        EXPECT_EQ(sender.Status(), S::Abgebrochen);
        TAuftragSenderStatusHandler handler;
        handler.HandleStatus(sender, nullptr);
        EXPECT_EQ(handler.StatusText(), "Der Vorgang wurde abgebrochen.");
        // Images 0 and 1 arrived; the interrupted third one does not count as sent.
        EXPECT_EQ(sender.ResumeIndex(), 1);
        const QString nr = sender.OrderNumber();
        ASSERT_FALSE(nr.isEmpty());

        // Marks where the requests of the resumed run begin, so that the uploads of the first run
        // are not counted below.
        const qsizetype before = LabRequests().size();
        TAuftragSender& resumed = Keep(sender.CreateResumed());
        // `CreateResumed()` keeps the protocol: an FTP sender is followed by an FTP sender.
        EXPECT_EQ(resumed.ClassName(), sender.ClassName());
        const test::SenderRun rest = RunSender(resumed);
        ASSERT_TRUE(rest.finished);
        EXPECT_TRUE(resumed.Done()) << resumed.StatusText().toStdString();
        // A resumed run starts by naming the order it continues, instead of booking a new one.
        EXPECT_EQ(rest.statuses.front(), S::Fortsetzen);
        EXPECT_EQ(rest.texts.front(), nr);
        EXPECT_EQ(resumed.OrderNumber(), nr);
        EXPECT_EQ(rest.Count(S::Uebertragen), 2);
        ExpectFilesArrived(resumed);
        // Only the last two images travel again, and a resumed FTP sender keeps its session.
        QStringList sent;
        const QList<QJsonObject> requests = LabRequests();
        for (qsizetype i = before; i < requests.size(); ++i) {
            const QJsonObject& r = requests[i];
            if (Json(r, "command") == "STOR")
                sent << Json(r, "arg");
            // An FTP record carries a command and an HTTP record a service, so one loop can
            // collect the file names of both protocols.
            if (Json(r, "service") == "upload" && Json(r, "method") == "POST")
                sent << r.value("form").toObject().value("filename").toString();
            EXPECT_NE(Json(r, "service"), "order.prepare");
            EXPECT_NE(Json(r, "service"), "prepareftp");
        }
        const QStringList expected{"3-bild3.jpg", "4-bild4.jpg", "filedata.xml",
                                   protocol == P::ipFtp ? nr + ".tmp" : nr + ".dsc"};
        EXPECT_EQ(sent, expected) << sent.join(',').toStdString();
    }
}

TEST_F(AuftragSenderUploadTest, ABookedOrderIsTakenOverByTheUploadAndThenCannotBeWithdrawn)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    // The upload page takes over a booked order with a sender of its protocol.
    TAuftragSender prepared(auftrag, true);
    // Runs the booking on the calling thread, so the order number is there when the call returns.
    prepared.Execute();
    // The booking was made by a plain sender without a protocol; this call turns it into an FTP
    // sender that carries on with the same order.
    TAuftragSender& upload = Keep(TAuftragFtpSender::CreateResumedFrom(prepared));
    const test::SenderRun run = RunSender(upload);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(upload.Done()) << upload.StatusText().toStdString();
    EXPECT_EQ(run.statuses.front(), S::Fortsetzen);
    EXPECT_EQ(upload.OrderNumber(), prepared.OrderNumber());
    EXPECT_THROW(upload.RemoveOrderFromServer(), Exception);
    // The second call must throw again: the refused withdrawal leaves the sender and its order
    // number as they were.
    EXPECT_EQ(test::ThrownMessage([&] { upload.RemoveOrderFromServer(); }),
              QStringLiteral("Cannot remove order %1 from server after sending.").arg(upload.OrderNumber()));
}

TEST_F(AuftragSenderUploadTest, ImagesAreOptimisedOneAheadAndArriveReducedToTheirPrintSize)
{
    Internet().ImageUploadOptimization = true;
    m_auftrag = std::make_unique<TAuftrag>();
    m_auftrag->SetStatistikRechner(std::make_shared<test::FixedStatistikRechner>());
    for (int i = 1; i <= 2; ++i) {
        const QString name = QStringLiteral("%1-groß %1.jpg").arg(i);
        // The widths 2401 and 2402 make the two images differ. Both are larger than the 1772 x
        // 1181 pixels that the print needs at 300 dpi.
        QImage image(2400 + i, 1600, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 90, 180, 220));
        ASSERT_TRUE(image.save(QDir(m_work.path()).filePath(name), "JPG", 90));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetAnzahl(1);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        bild->SetBreite(10);
        bild->SetHoehe(15);
        // Needs the folder and file name set above, and has to come before the position is moved
        // into the order.
        bild->CalcChecksum();
        m_auftrag->Positionen().Add(std::move(bild));
    }
    const QByteArray original = test::ReadAll(QDir(m_work.path()).filePath(QStringLiteral("1-groß 1.jpg")));
    auto& sender = NewSender<TAuftragHttpSender>(*m_auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(sender.Done()) << sender.StatusText().toStdString();
    EXPECT_EQ(run.Count(S::Optimieren), 2);
    ExpectFilesArrived(sender);
    const QString folder = m_lab.OrderDir(sender.OrderNumber());
    EXPECT_EQ(sender.UploadPositions()[0]->UploadName(), "1-gross_1.jpg");
    const QImage arrived(QDir(folder).filePath(QStringLiteral("1-gross_1.jpg")));
    // The first image measures 2401 x 1600 and is scaled by 1181 / 1600, which brings the short
    // side exactly to its target.
    EXPECT_EQ(arrived.height(), 1181);
    // The customer's file stays as it was.
    EXPECT_EQ(test::ReadAll(QDir(m_work.path()).filePath(QStringLiteral("1-groß 1.jpg"))), original);
}

TEST_F(AuftragSenderUploadTest, AnImageTheOptimiserCannotReadEndsTheTransferWithItsError)
{
    Internet().ImageUploadOptimization = true;
    TAuftrag& auftrag = MakeAuftrag(2);
    const auto bilder = auftrag.GetBildPositionen();
    // A format the lab's transfer sizes do not list, so that only the optimiser reads the image.
    for (const auto& bild : bilder) {
        bild->SetBreite(11);
        bild->SetHoehe(15);
    }
    ASSERT_TRUE(test::WriteAll(bilder[1]->GetFullFileName(), "no image at all"));
    // The content has just been replaced, so the checksum is taken again to match the file.
    bilder[1]->CalcChecksum();
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun run = RunSender(sender);
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(sender.Failed());
    EXPECT_EQ(sender.Status(), S::Fehler);
    EXPECT_TRUE(sender.StatusText().startsWith("Error in ImageOptimizerThread: "))
        << sender.StatusText().toStdString();
    // The first image had arrived before the second failed, so a resumed sender can go on after
    // index 0.
    EXPECT_EQ(sender.ResumeIndex(), 0);
}

TEST_F(AuftragSenderUploadTest, TheVoucherIsSpentOnceTheFilesAreThere)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.Gutschein().SetNr(QStringLiteral("KVR10P"));
    auto& sender = NewSender<TAuftragHttpSender>(auftrag);
    ASSERT_TRUE(RunSender(sender).finished);
    ASSERT_TRUE(sender.Done()) << sender.StatusText().toStdString();
    EXPECT_TRUE(auftrag.Gutschein().Used());
    const QStringList services = HttpServices();
    // The list is searched for whole names, so `upload.check` does not count as an upload. The
    // voucher is used after the last post, which is the order description, and before the order is
    // finished.
    EXPECT_GT(services.indexOf("bon.use"), services.lastIndexOf("upload"));
    EXPECT_LT(services.indexOf("bon.use"), services.indexOf("order.finish"));
}

TEST_F(AuftragSenderUploadTest, ACardPaymentIsConfirmedBeforeAnyFileIsSent)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    auftrag.SetZahlungsArt(std::make_unique<TZahlungsArtKreditKarte>());

    // Not paid: the transfer stops at the check.
    auto& unpaid = NewSender<TAuftragHttpSender>(auftrag);
    const test::SenderRun refused = RunSender(unpaid);
    ASSERT_TRUE(refused.finished);
    EXPECT_TRUE(unpaid.Failed());
    EXPECT_TRUE(refused.Saw(S::KreditKarte));
    EXPECT_EQ(unpaid.Status(), S::Fehler);
    // The payment check comes before the first image, so an unpaid order leaves no files at the
    // lab.
    EXPECT_FALSE(HttpServices().contains("upload"));

    // Booked first, paid in the "browser", then taken over by the upload.
    TAuftragSender booking(auftrag, true);
    booking.Execute();
    ASSERT_FALSE(booking.Failed()) << booking.StatusText().toStdString();
    // The callback stands in for the browser: it fetches the payment address from the lab
    // simulator and returns true to say that the page was opened.
    TKreditKartenValidator([](const QUrl& url) {
        THttpClient browser;
        browser.Get(url.toString(QUrl::FullyEncoded));
        return true;
    }).Pay(auftrag, booking.OrderNumber());
    TAuftragSender& upload = Keep(TAuftragHttpSender::CreateResumedFrom(booking));
    const test::SenderRun run = RunSender(upload);
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(upload.Done()) << upload.StatusText().toStdString();
    // The check is made again by the sender that takes over; this time it passes because the order
    // has been paid.
    EXPECT_TRUE(run.Saw(S::KreditKarte));
    // The cast holds because this test set the payment to a credit card itself; the id is expected
    // to be filled once the payment is confirmed.
    EXPECT_FALSE(static_cast<const TZahlungsArtKreditKarte&>(auftrag.ZahlungsArt()).Id().isEmpty());
    ExpectFilesArrived(upload);
}

} // namespace
} // namespace kvr
