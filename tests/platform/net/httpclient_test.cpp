#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/net/httpclient.h"
#include "platform/net/netexception.h"
#include "platform/net/transfercancel.h"
#include "support/netfailure.h"
#include "support/scopedlog.h"
#include "support/serverprocess.h"

using namespace kvr;
using kvr::test::NetFailure;
using kvr::test::ServerProcess;

namespace {

class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = new ServerProcess(QStringLiteral("net/httpserver.py")); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_server->IsRunning()) << s_server->Error().toStdString(); }

    static QString Url(const QString& path) { return s_server->BaseUrl() + path; }

    static ServerProcess* s_server;
};

ServerProcess* HttpClientTest::s_server = nullptr;

QByteArray Pattern(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

} // namespace

TEST_F(HttpClientTest, GetReturnsBodyAndCodeAndSendsTheUserAgent)
{
    THttpClient client;
    const THttpResponse response = client.Get(Url("/echo?a=1&b=x%20y"));
    EXPECT_EQ(response.code, 200);
    EXPECT_EQ(QString::fromUtf8(response.body),
              QStringLiteral("GET /echo?a=1&b=x%20y agent=") + THttpClient::UserAgent());

    // The same client goes on with the next request; binary bodies arrive byte for byte.
    EXPECT_EQ(client.Get(Url("/bytes?n=70000")).body, Pattern(70000));
}

TEST_F(HttpClientTest, ErrorStatusRaisesWithTheStatusLine)
{
    THttpClient client;
    const NetException e = NetFailure([&] { client.Get(Url("/status/404")); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::HttpStatus);
    EXPECT_EQ(e.HttpCode(), 404);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("404 Not Found"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("HTTP GET http://127.0.0.1:")))
        << e.Message().toStdString();
}

TEST_F(HttpClientTest, StatusMessagesAreTheStatusLinesOfTheAnswers)
{
    THttpClient client;
    QStringList messages;
    client.SetOnStatus([&](const QString& text) { messages << text; });
    client.Get(Url("/echo?key=SECRET"));
    NetFailure([&] { client.Get(Url("/status/404")); });
    client.SetFollowRedirects(true);
    client.Get(Url("/redirect"));
    ASSERT_EQ(messages.size(), 3) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].startsWith("HTTP/1.") && messages[0].endsWith(" 200 OK"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[1].endsWith(" 404 Not Found")) << messages[1].toStdString();
    // A followed redirect reports the answer it ended at.
    EXPECT_TRUE(messages[2].endsWith(" 200 OK")) << messages[2].toStdString();
    EXPECT_FALSE(messages.join('|').contains("SECRET"));
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyWhenAsked)
{
    THttpClient client;
    EXPECT_EQ(client.Get(Url("/redirect")).code, 302);
    client.SetFollowRedirects(true);
    const THttpResponse response = client.Get(Url("/redirect"));
    EXPECT_EQ(response.code, 200);
    EXPECT_TRUE(response.body.startsWith("GET /echo?redirected=1"));
}

TEST_F(HttpClientTest, GetToFileReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("download.bin"));
    THttpClient client;
    std::vector<std::pair<qint64, qint64>> progress;
    client.SetOnProgress([&](qint64 done, qint64 total) { progress.emplace_back(done, total); });
    EXPECT_EQ(client.GetToFile(Url("/bytes?n=300000"), path), 200);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Pattern(300000));
    file.close();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint64(300000), qint64(300000)));

    // A failed download leaves the old file as it was.
    const NetException e = NetFailure([&] { client.GetToFile(Url("/status/500"), path); });
    EXPECT_EQ(e.HttpCode(), 500);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Pattern(300000));
}

TEST_F(HttpClientTest, MultipartPostArrivesIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Bild 01.jpg"));
    QByteArray content = Pattern(256);
    for (int i = 0; i < 200000; ++i)
        content.append(static_cast<char>(QRandomGenerator::global()->bounded(256)));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    THttpForm form;
    form.AddFile(QStringLiteral("file"), path);
    form.AddField(QStringLiteral("filename"), QStringLiteral("1-Bild 01.jpg"));
    form.AddField(QStringLiteral("description"), QStringLiteral("Grüße & Küsse\r\nzweite Zeile"));
    form.AddFile(QStringLiteral("attachment0"), path, QStringLiteral("image/jpeg"),
                 QStringLiteral("anders.jpg"));

    THttpClient client;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    client.SetOnProgress([&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
    });
    const THttpResponse response = client.Post(Url("/form"), form);
    ASSERT_EQ(response.code, 200);
    EXPECT_GT(lastTotal, 2 * content.size());
    EXPECT_EQ(lastDone, lastTotal);

    const QJsonArray parts = QJsonDocument::fromJson(response.body).object().value("parts").toArray();
    ASSERT_EQ(parts.size(), 4) << response.body.toStdString();
    const QString md5 =
        QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex());
    struct Expected
    {
        const char* name;
        const char* filename;
        const char* type;
        const char* value;
    };
    const Expected expected[] = {
        {"file", "Bild 01.jpg", "application/octet-stream", nullptr},
        {"filename", nullptr, nullptr, "1-Bild 01.jpg"},
        {"description", nullptr, nullptr, "Grüße & Küsse\r\nzweite Zeile"},
        {"attachment0", "anders.jpg", "image/jpeg", nullptr},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].name);
        const QJsonObject part = parts.at(i).toObject();
        EXPECT_EQ(part.value("name").toString(), QString::fromUtf8(expected[i].name));
        if (expected[i].filename) {
            EXPECT_EQ(part.value("filename").toString(), QString::fromUtf8(expected[i].filename));
            EXPECT_EQ(part.value("type").toString(), QString::fromUtf8(expected[i].type));
            EXPECT_EQ(part.value("size").toInt(), content.size());
            EXPECT_EQ(part.value("md5").toString(), md5);
        } else {
            EXPECT_EQ(part.value("value").toString(), QString::fromUtf8(expected[i].value));
        }
    }
}

TEST_F(HttpClientTest, PostOfAMissingFileFailsBeforeSending)
{
    THttpForm form;
    form.AddFile(QStringLiteral("file"), QStringLiteral("/nonexistent/none.jpg"));
    THttpClient client;
    const NetException e = NetFailure([&] { client.Post(Url("/form"), form); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::LocalFile);
    EXPECT_TRUE(e.Message().contains(QStringLiteral("/nonexistent/none.jpg")));
}

TEST_F(HttpClientTest, ProxyIsUsedWithItsLogin)
{
    ServerProcess proxy(QStringLiteral("net/httpserver.py"),
                        {QStringLiteral("--proxy-auth"), QStringLiteral("pu:pw 1")});
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    const QString origin = QStringLiteral("http://127.0.0.1:%1/status?x=1").arg(kvr::test::ClosedPort());

    THttpClient client;
    client.SetProxy(
        {QStringLiteral("127.0.0.1"), proxy.Port(), QStringLiteral("pu"), QStringLiteral("pw 1")});
    const THttpResponse response = client.Get(origin);
    EXPECT_EQ(QString::fromUtf8(response.body), QStringLiteral("proxied ") + origin);

    client.SetProxy(
        {QStringLiteral("127.0.0.1"), proxy.Port(), QStringLiteral("pu"), QStringLiteral("wrong")});
    EXPECT_EQ(NetFailure([&] { client.Get(origin); }).HttpCode(), 407);
}

TEST_F(HttpClientTest, WithoutProxyTheEnvironmentProxyIsIgnored)
{
    ServerProcess proxy(QStringLiteral("net/httpserver.py"));
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    const QByteArray old = qgetenv("http_proxy");
    qputenv("http_proxy", proxy.BaseUrl().toUtf8());
    THttpClient client;
    const NetException e =
        NetFailure([&] { client.Get(QStringLiteral("http://127.0.0.1:%1/x").arg(kvr::test::ClosedPort())); });
    if (old.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", old);
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::ConnectFailed) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Couldn't connect"))) << e.Message().toStdString();
}

TEST_F(HttpClientTest, StalledServerEndsWithATimeout)
{
    THttpClient client;
    client.SetTimeouts({2000, 1000, 1});
    const NetException e = NetFailure([&] { client.Get(Url("/stall?s=20")); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::Timeout) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Timeout was reached"))) << e.Message().toStdString();

    // The client is still usable afterwards.
    EXPECT_EQ(client.Get(Url("/echo")).code, 200);
}

TEST_F(HttpClientTest, CancelFromAnotherThreadEndsARunningTransfer)
{
    struct Case
    {
        const char* path;
        bool waitForData;
    };
    // A body that arrives slowly, and a server that sends nothing at all.
    for (const Case& c : {Case{"/drip?n=2000", true}, Case{"/stall?s=60", false}}) {
        SCOPED_TRACE(c.path);
        auto cancel = std::make_shared<TTransferCancel>();
        THttpClient client(cancel);
        std::atomic<bool> started{false};
        client.SetOnProgress([&](qint64 done, qint64) {
            if (done > 0 || !c.waitForData)
                started.store(true);
        });
        std::thread canceller([&] {
            while (!started.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cancel->Cancel();
        });
        const NetException e = NetFailure([&] { client.Get(Url(c.path)); });
        started.store(true);
        canceller.join();
        EXPECT_TRUE(e.IsCancelled()) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" cancelled"))) << e.Message().toStdString();

        // The cancel holds for later requests until it is reset.
        EXPECT_TRUE(NetFailure([&] { client.Get(Url("/echo")); }).IsCancelled());
        cancel->Reset();
        EXPECT_EQ(client.Get(Url("/echo")).code, 200);
    }
}

TEST_F(HttpClientTest, RequestLinesAreLoggedWithoutSecrets)
{
    kvr::test::ScopedLog log;
    ServerProcess proxy(QStringLiteral("net/httpserver.py"),
                        {QStringLiteral("--proxy-auth"), QStringLiteral("pu:Geheim42")});
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    THttpClient client;
    client.Get(Url("/echo?order=123&key=ABCDEF0123&mail=kunde%40example.org"));
    client.SetProxy(
        {QStringLiteral("127.0.0.1"), proxy.Port(), QStringLiteral("pu"), QStringLiteral("Geheim42")});
    client.Get(QStringLiteral("http://user:Passwort7@127.0.0.1:%1/x").arg(kvr::test::ClosedPort()));

    const QString text = log.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("HTTP GET ") + Url("/echo?order=123&key=***&mail=***")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("HTTP GET http://user:***@127.0.0.1:"))) << text.toStdString();
    for (const char* secret : {"ABCDEF0123", "kunde", "Geheim42", "Passwort7"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret;
}
