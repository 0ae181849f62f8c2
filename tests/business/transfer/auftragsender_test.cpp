// The transmission core without a protocol: upload positions, the estimate, the status texts and
// the booking and withdrawal of an order at the lab simulator.
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include "business/transfer/auftragsenderstatushandler.h"
#include "business/transfer/auftraguploadvorhersage.h"
#include "settings/lab/systemsettings.h"
#include "support/auftragsenderfixture.h"
#include "support/thrownmessage.h"
#include "system/exception.h"

namespace kvr {
namespace {

using S = TAuftragSenderStatus;
using test::AuftragSenderLabTest;

/// A picture control that remembers what it was given.
class FakePicture : public IStatusPicture
{
public:
    // The height is set by each test because the handler decides by it whether to draw; the width
    // is the same for all.
    explicit FakePicture(int height) : m_height(height) {}
    int Width() const override { return 60; }
    int Height() const override { return m_height; }
    void SetPicture(const QImage& picture) override { m_picture = picture; }
    // A null image counts as no picture, so the handler can clear the control by setting an empty
    // QImage.
    bool HasPicture() const override { return !m_picture.isNull(); }
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }

    QImage m_picture;
    // Starts hidden, so a visible control later proves that the handler showed it.
    bool m_visible = false;

private:
    int m_height;
};

TEST_F(AuftragSenderLabTest, UploadPositionsShareEqualFilesButNeverASystemPosition)
{
    // Seven positions in the end become five uploads: the larger copy joins the first picture and
    // the copy without a format joins the second, while the system position and the two files
    // without a checksum stand alone.
    TAuftrag& auftrag = MakeAuftrag(2);
    auto& first = *auftrag.GetBildPositionen()[0];
    first.SetBreite(10);
    first.SetHoehe(15);
    // The same file again, larger; then as a system position; then without a format.
    auto again = std::make_unique<TAuftragPositionBild>();
    // Assign takes over the file and its checksum, which makes the copy equal to the first
    // picture. Only the format is changed afterwards.
    again->Assign(first);
    again->SetBreite(13);
    again->SetHoehe(18);
    auftrag.Positionen().Add(std::move(again));
    auto system = std::make_unique<TAuftragPositionBild>();
    system->Assign(first);
    system->SetSystemPosition(true);
    auftrag.Positionen().Add(std::move(system));
    auto plain = std::make_unique<TAuftragPositionBild>();
    plain->Assign(*auftrag.GetBildPositionen()[1]);
    plain->SetBreite(0);
    plain->SetHoehe(0);
    auftrag.Positionen().Add(std::move(plain));
    // A file whose checksum is not known is never taken for another one.
    AddBild(QStringLiteral("ohne.jpg"), Qt::red).SetChecksum(QString());
    AddBild(QStringLiteral("ohne2.jpg"), Qt::blue).SetChecksum(QString());

    const TAuftragUploadPositionList uploads = TAuftragSender::BuildUploadPositions(auftrag);
    // Must be an ASSERT, since the checks below index into the list.
    ASSERT_EQ(uploads.size(), 5u);
    QStringList names;
    for (const auto& upload : uploads)
        names << upload->UploadName();
    // The leading number counts uploads, not order positions: the system position is fourth in the
    // order but third here, because the copy before it was merged into the first upload.
    EXPECT_EQ(names, QStringList({"1-bild1.jpg", "2-bild2.jpg", "3-bild1.jpg", "4ohne.jpg", "5ohne2.jpg"}));
    EXPECT_EQ(uploads[0]->Positionen().size(), 2u);
    // The larger format wins, 13x18 over 10x15, so the one file sent is big enough for both
    // positions.
    EXPECT_EQ(uploads[0]->Breite(), 13);
    EXPECT_EQ(uploads[0]->Hoehe(), 18);
    EXPECT_EQ(uploads[0]->Size(), QFileInfo(first.GetFullFileName()).size());
    EXPECT_EQ(uploads[0]->Checksum(), first.Checksum());
    EXPECT_TRUE(uploads[2]->HasSystemPosition());
    EXPECT_EQ(uploads[1]->Positionen().size(), 2u);
    // A position without a format overrides the known one. With 0x0 the upload as a whole has no
    // format.
    EXPECT_EQ(uploads[1]->Breite(), 0);
    EXPECT_EQ(uploads[1]->Hoehe(), 0);
}

TEST_F(AuftragSenderLabTest, TheEstimateRoundsKilobytesAndCountsSixtyFourKilobitsPerSecond)
{
    TAuftragUploadPositionList positions;
    // The sizes are 1.5 KB, 2.5 KB and the rest up to exactly 480 KB, which is 487424 bytes or 476
    // KB.
    for (const qint64 size : {1536, 2560, 480 * 1024 - 1536 - 2560}) {
        positions.push_back(std::make_unique<TAuftragUploadPosition>());
        positions.back()->SetSize(size);
        positions.back()->SetFilename(QStringLiteral("x.jpg"));
    }
    EXPECT_EQ(TAuftragUploadVorhersage::PredictPositionSize(*positions[0]), 2);
    // 2.5 gives 2 and 1.5 above gives 2 as well: halves go to the even neighbour. Ordinary
    // rounding would give 3 here and 481 in the sum.
    EXPECT_EQ(TAuftragUploadVorhersage::PredictPositionSize(*positions[1]), 2);
    TAuftragUploadVorhersage vorhersage;
    // With -1 as the current position nothing counts as sent, so SentSize stays 0.
    vorhersage.Calculate(positions, -1);
    EXPECT_EQ(vorhersage.PredictedSize(), 2 + 2 + 476);
    EXPECT_EQ(vorhersage.ActualSize(), 480);
    EXPECT_EQ(vorhersage.SentSize(), 0);
    // 480 KB are 3840 kilobits, and at 64 per second that takes 60 seconds.
    EXPECT_EQ(vorhersage.EstimatedUploadSeconds(), 60);
    // The same time as a fraction of a day, which has 86400 seconds.
    EXPECT_DOUBLE_EQ(vorhersage.EstimatedUploadTime(), 60.0 / 86400.0);

    // With the optimisation on, the lab's transfer size of the format caps a position.
    TAuftrag& auftrag = MakeAuftrag(1);
    const TAuftragUploadPositionList uploads = TAuftragSender::BuildUploadPositions(auftrag);
    uploads[0]->SetSize(5000 * 1024);
    uploads[0]->SetBreite(10);
    uploads[0]->SetHoehe(15);
    // The optimisation is still off here, so the format is ignored and the full 5000 KB count.
    // Once it is on, 10x15 caps the estimate at 600.
    EXPECT_EQ(TAuftragUploadVorhersage::PredictPositionSize(*uploads[0]), 5000);
    Internet().ImageUploadOptimization = true;
    EXPECT_EQ(TAuftragUploadVorhersage::PredictPositionSize(*uploads[0]), 600);
    // The lab has no transfer size for 11x15, so there is no cap and the real size counts again.
    uploads[0]->SetBreite(11);
    EXPECT_EQ(TAuftragUploadVorhersage::PredictPositionSize(*uploads[0]), 5000);
}

TEST(AuftragSenderStatusHandlerTest, EveryStatusHasItsGermanLineAndKind)
{
    struct Case
    {
        S status;
        QString text;
        QString line;
        std::uint8_t kind;
    };
    // The text means something different for each status: a host, an order number, a count or a
    // finished message. Uebertragen gets a full path and shows only the file name, KreditKarte
    // gives an empty line, and Fehler passes its text through. Kind is 0 for the four lines that
    // report a problem and 2 for the others.
    const Case cases[] = {
        {S::Verbinden, "ftp.lab", "Verbinden mit ftp.lab", 2},
        {S::Anlegen, "100001", "Auftrag 100001 auf dem Server anlegen", 2},
        {S::KreditKarte, "", "", 2},
        {S::Fortsetzen, "100001", "Auftrag 100001 fortsetzen", 2},
        {S::Optimieren, "1-a.jpg", "Bild 1-a.jpg für Upload optimieren", 2},
        {S::Uebertragen, "/tmp/work/1-a.jpg", "Bild 1-a.jpg übertragen", 2},
        {S::Uebertragungsfehler, "", "Bei der Übertragung ist ein Fehler aufgetreten.", 0},
        {S::NeuerVersuch, "2", "Neuer Versuch (2)", 2},
        {S::Nachsenden, "", "Nicht bzw. unvollständig übertragene Dateien nochmals senden.", 2},
        {S::Fehlend, "3", "3 Dateien sind am Server nicht vorhanden oder fehlerhaft.", 0},
        {S::BestellungSenden, "", "Bestellung senden", 2},
        {S::Erfolgreich, "", "Übertragung erfolgreich abgeschlossen", 2},
        {S::Abgebrochen, "", "Der Vorgang wurde abgebrochen.", 0},
        {S::Fehler, "Upload failed: timeout", "Upload failed: timeout", 0},
    };
    for (const Case& c : cases) {
        // A new handler for each case, so that a line left over from the case before cannot make a
        // test pass.
        TAuftragSenderStatusHandler handler;
        // The picture control is optional; the handler has to cope with a null pointer even for
        // Uebertragen.
        handler.HandleStatus(c.status, c.text, nullptr);
        EXPECT_EQ(handler.StatusText(), c.line) << int(c.status);
        EXPECT_EQ(handler.Kind(), c.kind) << int(c.status);
    }
}

TEST(AuftragSenderStatusHandlerTest, TheFileBeingSentIsShownAndClearedAtTheEnd)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("1-a.jpg"));
    QImage image(90, 60, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The handler loads the picture from disk, so a real JPEG has to be there.
    ASSERT_TRUE(image.save(file, "JPG"));

    TAuftragSenderStatusHandler handler;
    FakePicture picture(40);
    handler.HandleStatus(S::Uebertragen, file, &picture);
    EXPECT_TRUE(picture.HasPicture());
    EXPECT_TRUE(picture.IsVisible());
    // The end of the transfer both empties and hides the control, though no file is given.
    handler.HandleStatus(S::Erfolgreich, QString(), &picture);
    EXPECT_FALSE(picture.HasPicture());
    EXPECT_FALSE(picture.IsVisible());

    // A control lower than 20 pixels is left alone; a missing file clears.
    FakePicture small(19);
    handler.HandleStatus(S::Uebertragen, file, &small);
    EXPECT_FALSE(small.HasPicture());
    handler.HandleStatus(S::Uebertragen, file + QStringLiteral(".gone"), &picture);
    EXPECT_FALSE(picture.HasPicture());
}

TEST_F(AuftragSenderLabTest, TheBaseSenderBooksButCannotUpload)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    // With false, Execute goes on to the upload after booking, and the base class has none. The
    // tests below pass true to stop after the booking, where the status stays at Anlegen.
    TAuftragSender sender(auftrag, false);
    sender.Execute();
    // Execute does not throw. Errors from inside end up in Failed(), the status and the status
    // text.
    EXPECT_TRUE(sender.Failed());
    EXPECT_EQ(sender.Status(), S::Fehler);
    EXPECT_EQ(sender.StatusText(), "TAuftragSender.Upload: Unsupported method");
    // Booking comes before the upload, so the order number is there despite the failure, and
    // RemoveOrderFromServer has something to cancel.
    EXPECT_FALSE(sender.OrderNumber().isEmpty());
    const QList<QJsonObject> prepare = LabRequestsFor("order.prepare");
    ASSERT_EQ(prepare.size(), 1);
    const QJsonObject query = prepare[0].value("query").toObject();
    EXPECT_EQ(query.value("type").toString(), "H");
    EXPECT_EQ(query.value("mail").toString(), "kunde@example.de");
    EXPECT_EQ(query.value("articles").toString(), "3");
    EXPECT_EQ(prepare[0].value("status").toString(), "OK");
    // value(0) returns an empty object if no request was recorded, so the check fails with a
    // message and does not crash.
    EXPECT_EQ(LabRequestsFor("order.start").value(0).value("status").toString(), "OK");
    sender.RemoveOrderFromServer();
    EXPECT_EQ(LabRequestsFor("order.cancel").value(0).value("status").toString(), "OK");
}

TEST_F(AuftragSenderLabTest, AUserWithoutEMailBooksWithTheFallbackKey)
{
    // Has to be set before the sender runs, since the address goes into the prepare request. The
    // lab must accept the booking although mail is empty.
    TKvrApplicationSettings::Instance().KvrUserSettings().Customer().SetEmail(QString());
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragSender sender(auftrag, true);
    sender.Execute();
    EXPECT_FALSE(sender.Failed()) << sender.StatusText().toStdString();
    const QJsonObject prepare = LabRequestsFor("order.prepare").value(0);
    EXPECT_EQ(prepare.value("query").toObject().value("mail").toString(), "");
    EXPECT_EQ(prepare.value("status").toString(), "OK");
}

TEST_F(AuftragSenderLabTest, AFailedStartRequestDoesNotStopTheBooking)
{
    // Only the start request is answered with FAILED, while prepare still succeeds, so the order
    // exists and its number becomes the status text.
    m_lab.SetFaults(QJsonObject{{"status", QJsonObject{{"order.start", "FAILED"}}}});
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragSender sender(auftrag, true);
    sender.Execute();
    EXPECT_FALSE(sender.Failed()) << sender.StatusText().toStdString();
    EXPECT_EQ(sender.Status(), S::Anlegen);
    EXPECT_EQ(sender.StatusText(), sender.OrderNumber());
}

TEST_F(AuftragSenderLabTest, TheFirstListedServerThatTakesWorkIsChosen)
{
    struct Case
    {
        const char* name;
        // A load of 90 is still accepted and 91 is not. In the first case server 2 is skipped for
        // its 91, the unknown 77 is passed over, and server 1 is taken at 90. In the second,
        // server 2 wins because it is listed first, not because its load is lower.
        int serviceLoad;
        int uploadLoad;
        int chosen; // server id, 0 for none
    };
    const Case cases[] = {
        {"second listed passes at 90", 90, 91, 1},
        {"first listed passes", 10, 10, 2},
        {"both too busy", 95, 91, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Server 2 (upload) is listed first, then an id this installation does not know, then server 1.
        m_lab.SetLab(QJsonObject{{"servers", QJsonArray{2, 77, 1}}});
        m_lab.SetFaults(
            QJsonObject{{"load", QJsonObject{{QString::number(m_lab.ServicePort()), c.serviceLoad},
                                             {QString::number(m_lab.UploadPort()), c.uploadLoad}}}});
        TAuftrag& auftrag = MakeAuftrag(1);
        TAuftragSender sender(auftrag, true);
        sender.Execute();
        if (c.chosen == 0) {
            EXPECT_TRUE(sender.Failed());
            EXPECT_EQ(sender.Status(), S::Fehler);
            EXPECT_EQ(sender.StatusText(), "Es konnte kein Server gefunden werden");
            // No server means no booking, so the order must not have been given an id.
            EXPECT_TRUE(auftrag.Id().isEmpty());
            // Skips the checks below, which use the chosen server.
            continue;
        }
        EXPECT_FALSE(sender.Failed()) << sender.StatusText().toStdString();
        EXPECT_EQ(sender.Status(), S::Anlegen);
        ASSERT_NE(sender.UploadServer(), nullptr);
        EXPECT_EQ(sender.UploadServer()->Id, c.chosen);
        EXPECT_EQ(auftrag.Id(), sender.OrderNumber());
        // Withdrawing must also clear the id in the order itself, not just in the sender.
        sender.RemoveOrderFromServer();
        EXPECT_TRUE(auftrag.Id().isEmpty());
    }
}

TEST_F(AuftragSenderLabTest, TheRandomFallbackTriesTheLastServerOnlyWhenItIsTheOnlyOneLeft)
{
    // Three servers: the service host refuses, a closed port, and the upload host last.
    m_lab.SetFaults(QJsonObject{{"refuse", QJsonArray{m_lab.ServicePort()}}});
    // The port does not refuse at once when the fault is set. Without waiting, the sender could
    // still reach the service host and never need the fallback.
    ASSERT_TRUE(WaitUntilRefused(m_lab.ServicePort()));
    UseServers({m_lab.ServiceHost(), QStringLiteral("127.0.0.1:1"), m_lab.UploadHost()});
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragSender sender(auftrag, true);
    std::vector<int> bounds;
    // Returning bound - 1 picks the highest index allowed and makes the run predictable, while the
    // recorded bounds show how many servers were open to choice each time.
    sender.SetRandomIndex([&bounds](int bound) {
        bounds.push_back(bound);
        return bound - 1;
    });
    sender.Execute();
    EXPECT_FALSE(sender.Failed()) << sender.StatusText().toStdString();
    ASSERT_NE(sender.UploadServer(), nullptr);
    EXPECT_EQ(sender.UploadServer()->Id, 3);
    // Three servers are left at first, but the bound is 2, so the last is excluded and index 1,
    // the closed port, is tried. Then two are left, the bound is 1, and the refusing service host
    // is tried. The upload host is now alone and is taken without a random draw.
    EXPECT_EQ(bounds, std::vector<int>({2, 1}));
    const QList<QJsonObject> prepare = LabRequestsFor("order.prepare");
    // The failed attempts left no booking behind: the one prepare request arrived at the upload
    // port.
    ASSERT_EQ(prepare.size(), 1);
    EXPECT_EQ(prepare[0].value("port").toInt(), m_lab.UploadPort());
}

TEST_F(AuftragSenderLabTest, ABookedOrderIsWithdrawnOnce)
{
    TAuftrag& auftrag = MakeAuftrag(1);
    TAuftragSender booking(auftrag, true);
    booking.RemoveOrderFromServer(); // nothing booked yet: nothing to do
    EXPECT_TRUE(LabRequestsFor("order").isEmpty());
    booking.Execute();
    ASSERT_FALSE(booking.Failed()) << booking.StatusText().toStdString();
    EXPECT_EQ(auftrag.Id(), booking.OrderNumber());
    booking.RemoveOrderFromServer();
    EXPECT_TRUE(booking.OrderNumber().isEmpty());
    EXPECT_TRUE(auftrag.Id().isEmpty());
    EXPECT_EQ(LabRequestsFor("order.cancel").size(), 1);
    // After the withdrawal the sender counts as not started, so the order cannot be finished any
    // more.
    EXPECT_EQ(test::ThrownMessage([&] { booking.Finish(TAuftragFinishMode::Finish); }),
              "Kein Auftrag gestartet");
    // Start is rejected as a mode although no order is booked either, so this message takes
    // precedence over the one above.
    EXPECT_EQ(test::ThrownMessage([&] { booking.Finish(TAuftragFinishMode::Start); }),
              "Wert von AFinishMode ist kein gültiger Finishmode");
}

} // namespace
} // namespace kvr
