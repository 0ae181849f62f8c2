// The servers a test starts (the fixture servers and the lab simulator) end with that test, also when
// the test process is killed and cannot stop them itself.
#include <csignal>
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "support/childprocess.h"
#include "support/labsimfixture.h"
#include "support/serverprocess.h"

namespace kvr {
namespace {

// Set in the copy of this test binary that starts the servers and is then killed.
constexpr char kHolderVariable[] = "KVR_TEST_HOLD_SERVERS";
const QStringList kServers{"net/ftpserver.py", "net/httpserver.py", "labsim"};

// Starts one server of each kind, prints "PIDS" and their process ids (or why they did not start) on one
// line and then waits for an end of standard input that never comes.
void HoldServers()
{
    QTemporaryDir home;
    test::ServerProcess ftp(QStringLiteral("net/ftpserver.py"),
                            {QStringLiteral("--home"), home.path(), QStringLiteral("--user"), "u", "p"});
    test::ServerProcess http(QStringLiteral("net/httpserver.py"));
    LabSimFixture lab;
    const bool labStarted = lab.Start();
    if (ftp.IsRunning() && http.IsRunning() && labStarted)
        std::printf("PIDS %lld %lld %lld\n", ftp.ProcessId(), http.ProcessId(), lab.ProcessId());
    else
        std::printf("PIDS not started: %s %s %s\n", qPrintable(ftp.Error()), qPrintable(http.Error()),
                    qPrintable(lab.Error()));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
}

// True when the process is gone or only a zombie that nobody has reaped yet.
bool Ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2; // "pid (name) S ..."
    return state < 2 || state >= text.size() || text[state] == 'Z' || text[state] == 'X';
}

TEST(TestServers, EndWhenTheTestThatStartedThemIsKilled)
{
    if (qEnvironmentVariableIsSet(kHolderVariable)) {
        HoldServers();
        return;
    }
    QProcess holder;
    test::EndWithThisProcess(holder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kHolderVariable, "1");
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=TestServers.EndWhenTheTestThatStartedThemIsKilled")});
    ASSERT_TRUE(holder.waitForStarted()) << holder.errorString().toStdString();
    QByteArray line; // GoogleTest's own lines come first
    while (!line.startsWith("PIDS ")) {
        if (!holder.canReadLine() && !holder.waitForReadyRead(30000))
            break;
        line = holder.readLine();
    }
    QList<qint64> pids;
    for (const QByteArray& word : line.trimmed().split(' ').mid(1))
        if (const qint64 pid = word.toLongLong(); pid > 0)
            pids.append(pid);
    ASSERT_EQ(pids.size(), kServers.size())
        << line.toStdString() << holder.readAllStandardError().toStdString();
    for (int i = 0; i < pids.size(); ++i)
        ASSERT_FALSE(Ended(pids[i])) << kServers[i].toStdString();

    ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGKILL), 0);
    ASSERT_TRUE(holder.waitForFinished());
    for (int i = 0; i < pids.size(); ++i) {
        for (int wait = 0; wait < 200 && !Ended(pids[i]); ++wait)
            QThread::msleep(50);
        EXPECT_TRUE(Ended(pids[i])) << kServers[i].toStdString() << " still runs as " << pids[i];
    }
}

} // namespace
} // namespace kvr
