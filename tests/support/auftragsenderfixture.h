#pragma once

// A home folder whose system settings point at the lab simulator, an order of real image files and
// a helper that runs an order transfer to its end on the test's event loop.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/kvr/business/orderfiles/auftragdscwriterkvr.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/order/auftrag.h"
#include "business/order/iauftragstatistikrechner.h"
#include "business/transfer/auftragsender.h"
#include "platform/net/httpclient.h"
#include "support/labapplicationfixture.h"
#include "support/labsimfixture.h"
#include "support/settingsfixture.h"
#include "system/logfile.h"

namespace kvr::test {

/// A fixed price summary, so that an order has a total without the catalogue.
class FixedStatistikRechner : public IAuftragStatistikRechner
{
public:
    TAuftragSumme Berechne(const TAuftrag&, bool, bool, const QString&, const QString&) const override
    {
        return {12.5, 3};
    }
};

/// What one run of a sender reported, in order.
struct SenderRun
{
    std::vector<TAuftragSenderStatus> statuses;
    QStringList texts;
    std::vector<int> percents;
    bool finished = false;

    bool Saw(TAuftragSenderStatus status) const
    {
        return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
    }
    int Count(TAuftragSenderStatus status) const
    {
        return int(std::count(statuses.begin(), statuses.end(), status));
    }
    TAuftragSenderStatus Last() const
    {
        return statuses.empty() ? TAuftragSenderStatus::Verbinden : statuses.back();
    }
};

/// Wires `sender`, starts it and runs the event loop until it has ended. `onStatus` runs on this
/// thread after each status has been recorded.
inline SenderRun RunSender(TAuftragSender& sender, std::function<void(TAuftragSender&)> onStatus = {})
{
    SenderRun run;
    sender.SetOnStatus([&run, onStatus](TAuftragSender& s) {
        run.statuses.push_back(s.Status());
        run.texts << s.StatusText();
        if (onStatus)
            onStatus(s);
    });
    sender.SetOnProgress([&run](TAuftragSender& s) { run.percents.push_back(s.Percent()); });
    QEventLoop loop;
    QObject::connect(&sender, &QThread::finished, &loop, [&run, &loop] {
        run.finished = true;
        loop.quit();
    });
    // Only a guard against a hanging transfer, never a measure of time.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    sender.start();
    loop.exec();
    return run;
}

/// The lab simulator, a home folder with settings that point at it and the edition's application
/// settings; each test gets fresh ones.
class AuftragSenderLabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_lab.Start()) << m_lab.Error().toStdString();
        ASSERT_TRUE(m_work.isValid());
        UseServers({m_lab.ServiceHost(), m_lab.UploadHost()});
        // The order service sends the uploads to the upload host.
        m_lab.SetLab(QJsonObject{{"servers", QJsonArray{2}}});
        TAuftragDscWriterKvr::InstallAsEditionWriter();
    }
    void TearDown() override
    {
        m_senders.clear();
        m_auftrag.reset();
        TAuftragDscWriter::SetEditionFactory({});
        m_home.reset();
    }

    /// A new home folder whose system settings list `hosts` as the servers 1, 2, ... with the
    /// application settings over it; the images are sent as they are, checked by size.
    void UseServers(const QStringList& hosts)
    {
        m_home.reset();
        m_home = std::make_unique<LabApplicationHome>(m_lab, hosts, QStringLiteral("kunde@example.de"));
        Internet().ImageUploadOptimization = false;
        Internet().UploadVerification = TUploadVerification::FileSize;
    }

    static TInternetUserSettings& Internet()
    {
        return TApplicationSettings::Instance().UserSettings().Internet();
    }

    /// An order of `count` different JPEG files named "<n>-bild<n>.jpg" in the work folder.
    TAuftrag& MakeAuftrag(int count)
    {
        m_auftrag = std::make_unique<TAuftrag>();
        m_auftrag->SetStatistikRechner(std::make_shared<FixedStatistikRechner>());
        m_auftrag->Kunde().SetName(QStringLiteral("Erika Muster"));
        for (int i = 1; i <= count; ++i)
            AddBild(QStringLiteral("%1-bild%1.jpg").arg(i), QColor::fromHsv((i * 47) % 360, 200, 200));
        return *m_auftrag;
    }

    TAuftragPositionBild& AddBild(const QString& name, const QColor& color)
    {
        QImage image(120 + 8 * int(m_auftrag->GetBildPositionCount()), 80, QImage::Format_RGB32);
        image.fill(color);
        const QString path = QDir(m_work.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "JPG", 95));
        auto bild = std::make_unique<TAuftragPositionBild>();
        bild->SetArtikelNr(QStringLiteral("100"));
        bild->SetBezeichnung(QStringLiteral("Abzug 10x15"));
        bild->SetAnzahl(1);
        bild->SetPreis(0.19);
        bild->SetDirectory(m_work.path());
        bild->SetFilename(name);
        bild->CalcChecksum();
        return m_auftrag->Positionen().Add(std::move(bild));
    }

    template <class T> T& NewSender(TAuftrag& auftrag)
    {
        auto sender = std::make_unique<T>(auftrag, false);
        T& ref = *sender;
        m_senders.push_back(std::move(sender));
        return ref;
    }
    TAuftragSender& Keep(std::unique_ptr<TAuftragSender> sender)
    {
        m_senders.push_back(std::move(sender));
        return *m_senders.back();
    }

    /// Waits until the simulator's listener on `port` has closed after a refuse switch.
    static bool WaitUntilRefused(quint16 port)
    {
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (!socket.waitForConnected(1000))
                return true;
            socket.abort();
            QThread::msleep(50);
        }
        return false;
    }

    /// Every request the simulator answered so far, oldest first, without the markers. The simulator
    /// logs each request before it answers it; a marker request goes last and is waited for all the same.
    QList<QJsonObject> LabRequests()
    {
        const QString marker = QStringLiteral("marker=%1").arg(++m_markers);
        bool sent = false;
        for (const QString& host : {m_lab.UploadHost(), m_lab.ServiceHost()}) {
            try {
                THttpClient client;
                client.Get(QStringLiteral("http://") + host + m_lab.Url(QStringLiteral("check")) +
                           QLatin1Char('?') + marker);
                sent = true;
                break;
            } catch (const std::exception&) {
            }
        }
        QList<QJsonObject> requests;
        for (int i = 0; i < 500; ++i) {
            requests = m_lab.Requests();
            const bool seen = std::any_of(requests.begin(), requests.end(), [&marker](const QJsonObject& r) {
                return r.value("rawquery").toString() == marker;
            });
            if (seen || (!sent && i > 25))
                break;
            QThread::msleep(20);
        }
        requests.erase(
            std::remove_if(requests.begin(), requests.end(),
                           [](const QJsonObject& r) {
                               return r.value("rawquery").toString().startsWith(QLatin1String("marker="));
                           }),
            requests.end());
        return requests;
    }
    /// The answered requests of one service ("order.prepare"; a group name matches all its modes).
    QList<QJsonObject> LabRequestsFor(const QString& service)
    {
        QList<QJsonObject> result;
        for (const QJsonObject& request : LabRequests()) {
            const QString name = request.value("service").toString();
            if (name == service || name.startsWith(service + QLatin1Char('.')))
                result << request;
        }
        return result;
    }

    /// The logged requests of one protocol ("http" or "ftp"), oldest first.
    QList<QJsonObject> Requests(const QString& proto)
    {
        QList<QJsonObject> result;
        for (const QJsonObject& request : LabRequests()) {
            if (request.value("proto").toString() == proto)
                result << request;
        }
        return result;
    }
    /// The services of the HTTP requests, oldest first ("order.prepare", "check", ...).
    QStringList HttpServices()
    {
        QStringList services;
        for (const QJsonObject& request : Requests(QStringLiteral("http")))
            services << request.value("service").toString();
        return services;
    }
    /// The FTP commands (and events as "event:<name>"), oldest first.
    QStringList FtpCommands()
    {
        QStringList commands;
        for (const QJsonObject& request : Requests(QStringLiteral("ftp"))) {
            if (request.contains("command"))
                commands << (request.value("command").toString() + QLatin1Char(' ') +
                             request.value("arg").toString())
                                .trimmed();
        }
        return commands;
    }

    /// Every upload position's file arrived under its upload name with the same bytes.
    void ExpectFilesArrived(const TAuftragSender& sender) const
    {
        const QString folder = m_lab.OrderDir(sender.OrderNumber());
        for (const auto& position : sender.UploadPositions()) {
            EXPECT_EQ(ReadAll(QDir(folder).filePath(position->UploadName())),
                      ReadAll(position->GetFullFileName()))
                << position->UploadName().toStdString();
        }
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(sender.OrderNumber() + QStringLiteral(".dsc"))));
        EXPECT_TRUE(ReadAll(QDir(folder).filePath(QStringLiteral("filedata.xml"))).contains("<uploaddata"));
    }

    LabSimFixture m_lab;
    std::unique_ptr<LabApplicationHome> m_home;
    QTemporaryDir m_work;
    std::unique_ptr<TAuftrag> m_auftrag;
    std::vector<std::unique_ptr<TAuftragSender>> m_senders;
    int m_markers = 0;
};

} // namespace kvr::test
