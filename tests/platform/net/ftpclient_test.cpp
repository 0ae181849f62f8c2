/*
 * Runs the FTP client against real server processes on this machine. A client is given its login,
 * and where needed a proxy, transfer mode and callbacks, before Connect(); the commands then share
 * that session until Disconnect(), and failures arrive as NetException, which NetFailure catches
 * and returns. Results are also checked from the far side, through the server's home folder and
 * its session log. The fixture gives each test its own server and local folder, and some tests
 * start a second server, as a slow peer or as a proxy.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/net/ftpclient.h"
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

const QString kUser = QStringLiteral("4711");
// The colon would be ambiguous in a joined "user:password" string, so logins here also prove that
// the two are kept apart.
const QString kPassword = QStringLiteral("Sitzung:Geheim9");

/// A pyftpdlib server on a fresh home folder, with its session log in a file.
class FtpServer
{
public:
    explicit FtpServer(QStringList extra = {})
    {
        // Extra arguments go first and the standard account is still added, so a server can know
        // two users. The log has a folder of its own, because inside the home folder it would show
        // up in listings that are expected to be empty.
        extra << QStringLiteral("--home") << m_home.path() << QStringLiteral("--user") << kUser << kPassword
              << QStringLiteral("--log") << m_logDir.filePath(QStringLiteral("ftp.log"));
        m_process = std::make_unique<ServerProcess>(QStringLiteral("net/ftpserver.py"), extra);
    }
    ServerProcess& Process() { return *m_process; }
    QString Home() const { return m_home.path(); }
    // A missing file and an empty one both give empty bytes, so compare against content that is
    // not empty.
    QByteArray FileContent(const QString& name) const
    {
        QFile file(QDir(m_home.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Log() const
    {
        QFile file(m_logDir.filePath(QStringLiteral("ftp.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    // Members are destroyed in reverse order, so the process goes before the folders it works in.
    // Keep m_process last.
    QTemporaryDir m_home;
    QTemporaryDir m_logDir;
    std::unique_ptr<ServerProcess> m_process;
};

class FtpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_local.isValid());
        // The server starts in the constructor, where a failure cannot stop the test; this is
        // where it does, with the server's own error text.
        ASSERT_TRUE(m_server.Process().IsRunning()) << m_server.Process().Error().toStdString();
    }

    QString LocalFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_local.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // Only stores the login; the caller still has to call Connect().
    void Login(TFtpClient& client) { client.SetLogin(m_server.Process().HostPort(), kUser, kPassword); }

    // Fills n bytes with a pattern that shows lost or shifted blocks. Byte 0 is 0 and byte 256 is
    // (1792 + 1) % 256 = 1; without the i / 251 part both would be 0 and every 256 bytes would
    // look alike. Bytes 38 and 75 are line feed and carriage return, so a text-mode transfer that
    // changes line ends would show too.
    static QByteArray Content(int n)
    {
        QByteArray bytes(n, '\0');
        for (int i = 0; i < n; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
        return bytes;
    }

    QTemporaryDir m_local;
    FtpServer m_server;
};

// The pointer leads into the caller's list and is valid only while that list lives unchanged, so
// keep the list in a variable. Gives nullptr when no name matches exactly.
const TFtpEntry* Find(const QList<TFtpEntry>& entries, const QString& name)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [&](const TFtpEntry& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

TEST_F(FtpClientTest, SessionStoresListsSizesAndRenamesInBothModes)
{
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        // Both rounds use the same server and home folder; the prefix keeps a file of the first
        // round from satisfying a check in the second.
        const QString prefix = passive ? QStringLiteral("p") : QStringLiteral("a");
        const QByteArray content = Content(1500000);
        const QString local = LocalFile(QStringLiteral("Bild.jpg"), content);

        TFtpClient client;
        Login(client);
        client.SetPassive(passive);
        QStringList status;
        client.SetOnStatus([&](const QString& text) { status << text; });
        qint64 lastDone = 0;
        qint64 lastTotal = 0;
        client.SetOnProgress([&](qint64 done, qint64 total) {
            lastDone = done;
            lastTotal = total;
        });

        client.Connect();
        EXPECT_TRUE(client.Connected());
        EXPECT_EQ(client.CurrentDir(), QStringLiteral("/"));

        // Spaces and an umlaut have to reach the server's disk unchanged; the file is looked up
        // there under the same name.
        const QString remote = prefix + QStringLiteral("-1 Bild ä.jpg");
        client.Store(local, remote);
        // The last progress call must report the whole file, 1500000 of 1500000 bytes.
        EXPECT_EQ(lastDone, content.size());
        EXPECT_EQ(lastTotal, content.size());
        EXPECT_EQ(m_server.FileContent(remote), content);

        // Storing again replaces the file, it does not append.
        const QString small = LocalFile(QStringLiteral("small.dsc"), QByteArray("order description\r\n"));
        client.Store(small, prefix + QStringLiteral("4711.tmp"));
        client.Store(small, prefix + QStringLiteral("4711.tmp"));
        // 17 letters and spaces plus the two line-end bytes make 19; appending would give 38.
        EXPECT_EQ(client.Size(prefix + QStringLiteral("4711.tmp")), 19);

        client.Rename(prefix + QStringLiteral("4711.tmp"), prefix + QStringLiteral("4711.dsc"));
        EXPECT_EQ(client.Size(remote), content.size());

        const QList<TFtpEntry> entries = client.List();
        const TFtpEntry* image = Find(entries, remote);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size, content.size());
        EXPECT_FALSE(image->isDir);
        ASSERT_NE(Find(entries, prefix + QStringLiteral("4711.dsc")), nullptr);
        // The old name has to be gone, which tells a rename from a copy.
        EXPECT_EQ(Find(entries, prefix + QStringLiteral("4711.tmp")), nullptr);

        client.Disconnect();
        EXPECT_FALSE(client.Connected());
        // The whole list is compared, so stores, listings and renames must not add status texts of
        // their own.
        EXPECT_EQ(status, (QStringList{QStringLiteral("Connecting to %1.").arg(m_server.Process().HostPort()),
                                       QStringLiteral("Connected."), QStringLiteral("Disconnected.")}));
    }
    // Every command of one session ran on one logged-in connection; passive mode asked for PASV,
    // active mode offered PORT, neither used the extended forms.
    const QString log = m_server.Log();
    EXPECT_EQ(log.count(QStringLiteral("USER '4711' logged in")), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("<- PASV")));
    EXPECT_TRUE(log.contains(QStringLiteral("<- PORT 127,0,0,1,")));
    EXPECT_FALSE(log.contains(QStringLiteral("<- EPSV")));
    EXPECT_FALSE(log.contains(QStringLiteral("<- EPRT")));
    EXPECT_TRUE(log.contains(QStringLiteral("<- TYPE I")));
}

TEST_F(FtpClientTest, FoldersCanBeMadeListedAndFilesDeleted)
{
    TFtpClient client;
    Login(client);
    client.Connect();
    client.MakeDir(QStringLiteral("Neuer Ordner"));
    // A path relative to the login folder reaches into the new folder without changing the current
    // one.
    client.Store(LocalFile(QStringLiteral("x.bin"), Content(1000)), QStringLiteral("Neuer Ordner/x.bin"));
    const QList<TFtpEntry> inside = client.List(QStringLiteral("Neuer Ordner"));
    ASSERT_EQ(inside.size(), 1);
    EXPECT_EQ(inside[0].name, QStringLiteral("x.bin"));
    const QList<TFtpEntry> top = client.List();
    const TFtpEntry* folder = Find(top, QStringLiteral("Neuer Ordner"));
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isDir);

    client.Delete(QStringLiteral("Neuer Ordner/x.bin"));
    EXPECT_TRUE(client.List(QStringLiteral("Neuer Ordner")).isEmpty());
}

TEST_F(FtpClientTest, FailuresRaiseClearErrors)
{
    TFtpClient client;
    client.SetLogin(m_server.Process().HostPort(), kUser, QStringLiteral("falsch"));
    NetException e = NetFailure([&] { client.Connect(); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::LoginDenied) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Login denied"))) << e.Message().toStdString();
    EXPECT_FALSE(client.Connected());

    // The same client recovers from a refused login: the right password replaces the wrong one and
    // Connect() is tried again.
    Login(client);
    client.Connect();
    e = NetFailure([&] { client.Rename(QStringLiteral("fehlt.tmp"), QStringLiteral("fehlt.dsc")); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::RemoteError) << e.Message().toStdString();
    // The message names the FTP commands and the address, so a log reader can tell which step
    // failed.
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("FTP RNFR/RNTO ftp://"))) << e.Message().toStdString();
    EXPECT_EQ(NetFailure([&] { client.Size(QStringLiteral("fehlt.jpg")); }).ErrorKind(),
              NetException::Kind::RemoteError);
    e = NetFailure(
        [&] { client.Store(m_local.filePath(QStringLiteral("none.jpg")), QStringLiteral("none.jpg")); });
    // A source file missing on this side has a kind of its own, apart from a refusal by the
    // server.
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::LocalFile);
    // A line break in a name would smuggle in a command of its own.
    e = NetFailure([&] { client.Delete(QStringLiteral("a.jpg\r\nDELE b.jpg")); });
    EXPECT_EQ(e.ErrorKind(), NetException::Kind::Other);
    // After failed commands the session goes on.
    EXPECT_TRUE(client.List().isEmpty());

    TFtpClient refused;
    // Nothing listens on this port, so the failure comes from connecting, before any login.
    refused.SetLogin(QStringLiteral("127.0.0.1:%1").arg(kvr::test::ClosedPort()), kUser, kPassword);
    EXPECT_EQ(NetFailure([&] { refused.Connect(); }).ErrorKind(), NetException::Kind::ConnectFailed);
}

TEST_F(FtpClientTest, CancelFromAnotherThreadEndsAStore)
{
    // Slowed down so that the upload of 20000000 bytes is still under way when the cancel arrives.
    FtpServer slow({QStringLiteral("--throttle"), QStringLiteral("200000")});
    ASSERT_TRUE(slow.Process().IsRunning()) << slow.Process().Error().toStdString();
    // Shared by the client and the cancelling thread; it is the only thing the two exchange to
    // stop the transfer.
    auto cancel = std::make_shared<TTransferCancel>();
    TFtpClient client(cancel);
    client.SetLogin(slow.Process().HostPort(), kUser, kPassword);
    std::atomic<bool> started{false};
    // Waits for the first bytes, so the cancel hits a running store and not the connecting phase.
    // The flag is atomic because another thread polls it.
    client.SetOnProgress([&](qint64 done, qint64) {
        if (done > 0)
            started.store(true);
    });
    std::thread canceller([&] {
        while (!started.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        cancel->Cancel();
    });
    const QString local = LocalFile(QStringLiteral("big.bin"), Content(20000000));
    const NetException e = NetFailure([&] { client.Store(local, QStringLiteral("big.bin")); });
    // Releases the thread if the store ended before any progress was reported; otherwise join()
    // would wait forever.
    started.store(true);
    canceller.join();
    EXPECT_TRUE(e.IsCancelled()) << e.Message().toStdString();
    // A cancelled store ends the connection, unlike the failed commands in the test before, after
    // which the session goes on.
    EXPECT_FALSE(client.Connected());
}

TEST_F(FtpClientTest, UserSiteProxyLogsInAsUserAtSite)
{
    // The proxy is the test server itself; the site behind it is only named in the login.
    FtpServer proxy({QStringLiteral("--user"), kUser + QStringLiteral("@lab.invalid:2121"), kPassword});
    ASSERT_TRUE(proxy.Process().IsRunning()) << proxy.Process().Error().toStdString();
    TFtpClient client;
    client.SetLogin(QStringLiteral("lab.invalid:2121"), kUser, kPassword);
    client.SetProxy(
        {TFtpProxyKind::UserSite, QStringLiteral("127.0.0.1"), proxy.Process().Port(), QString(), QString()});
    client.Connect();
    client.Store(LocalFile(QStringLiteral("a.jpg"), Content(5000)), QStringLiteral("a.jpg"));
    EXPECT_EQ(proxy.FileContent(QStringLiteral("a.jpg")), Content(5000));
}

TEST_F(FtpClientTest, HttpProxyTunnelCarriesTheSession)
{
    // This proxy asks for a user and password, so the tunnel also tests that the client sends the
    // pair given in SetProxy().
    ServerProcess proxy(QStringLiteral("net/httpserver.py"),
                        {QStringLiteral("--proxy-auth"), QStringLiteral("pu:pw")});
    ASSERT_TRUE(proxy.IsRunning()) << proxy.Error().toStdString();
    TFtpClient client;
    Login(client);
    client.SetProxy({TFtpProxyKind::HttpProxyWithFtp, QStringLiteral("127.0.0.1"), proxy.Port(),
                     QStringLiteral("pu"), QStringLiteral("pw")});
    client.Connect();
    client.Store(LocalFile(QStringLiteral("t.jpg"), Content(70000)), QStringLiteral("t.jpg"));
    // Asks over the control connection and opens no data connection, so it adds nothing to the
    // count below.
    EXPECT_EQ(client.Size(QStringLiteral("t.jpg")), 70000);
    EXPECT_EQ(m_server.FileContent(QStringLiteral("t.jpg")), Content(70000));

    // The control connection and the data connection of the upload went through the proxy.
    THttpClient http;
    // The proxy also answers plain requests for its own count of tunnels. 2 is one control
    // connection plus one for the upload; 1 would mean that the data went around the proxy.
    EXPECT_EQ(http.Get(proxy.BaseUrl() + QStringLiteral("/connects")).body.toInt(), 2);
}

TEST_F(FtpClientTest, PasswordNeverReachesTheLog)
{
    kvr::test::ScopedLog log;
    TFtpClient client;
    Login(client);
    client.Connect();
    client.Store(LocalFile(QStringLiteral("a.jpg"), Content(100)), QStringLiteral("1-a.jpg"));
    const QString text = log.Text();
    // Proves that the log was captured and that the address is written without the login; an empty
    // log would pass the next check for nothing.
    EXPECT_TRUE(text.contains(QStringLiteral("FTP STOR ftp://%1/1-a.jpg").arg(m_server.Process().HostPort())))
        << text.toStdString();
    // Looks only for the part after the colon, so the password is also found if the colon was
    // escaped or the text split there.
    EXPECT_FALSE(text.contains(QStringLiteral("Geheim9")));
}
