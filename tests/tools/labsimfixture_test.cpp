/*
 * Starts the lab simulator and talks to it over plain sockets, to show that both ports answer
 * HTTP, that the upload port also speaks FTP, and that faults can be set while it runs. The
 * helpers return nothing when no connection comes about, which the last check uses as proof of the
 * stop.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include "support/labsimfixture.h"

namespace kvr {
namespace {

QByteArray HttpGet(quint16 port, const QString& path)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write("GET " + path.toLatin1() + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // Reads until the server closes the connection, as is usual after an HTTP/1.0 answer. Bytes
    // that are still buffered then are collected too.
    while (socket.waitForReadyRead(5000) || socket.bytesAvailable() > 0)
        answer += socket.readAll();
    return answer;
}

QByteArray FtpGreeting(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    // An FTP server speaks first, so nothing is sent here.
    if (!socket.waitForConnected(5000) || !socket.waitForReadyRead(5000))
        return {};
    return socket.readLine();
}

TEST(LabSimFixture, ServesHttpAndFtpAndLogsRequests)
{
    LabSimFixture lab;
    ASSERT_TRUE(lab.Start()) << lab.Error().toStdString();
    EXPECT_NE(0, lab.ServicePort());
    EXPECT_NE(lab.ServicePort(), lab.UploadPort());
    EXPECT_EQ(32, lab.PublicKey().size());
    ASSERT_FALSE(lab.Url("check").isEmpty());

    EXPECT_TRUE(HttpGet(lab.ServicePort(), lab.Url("check")).contains("<load>10</load>"));
    lab.SetFaults(QJsonObject{{"load", QJsonObject{{"*", 95}}}});
    EXPECT_TRUE(HttpGet(lab.UploadPort(), lab.Url("check")).contains("<load>95</load>"));
    EXPECT_TRUE(FtpGreeting(lab.UploadPort()).startsWith("220 "));

    const QList<QJsonObject> checks = lab.RequestsFor("check");
    // The FTP connection in between leaves no entry among the checks.
    ASSERT_EQ(2, checks.size());
    EXPECT_EQ(lab.ServicePort(), checks[0].value("port").toInt());
    EXPECT_EQ(lab.UploadPort(), checks[1].value("port").toInt());
    EXPECT_EQ("GET", checks[1].value("method").toString());

    // Kept before Stop, so that the same port can be tried afterwards.
    const quint16 port = lab.ServicePort();
    lab.Stop();
    EXPECT_FALSE(lab.IsRunning());
    EXPECT_TRUE(HttpGet(port, lab.Url("check")).isEmpty());
}

} // namespace
} // namespace kvr
