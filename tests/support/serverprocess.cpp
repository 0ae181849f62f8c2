/*
 * Starts a Python script as a child process and blocks until it has announced its port on standard
 * output. The port doubles as the success flag: it stays 0 on each failure path, and `m_error`
 * then holds the reason.
 */
#include "support/serverprocess.h"

#include <QDeadlineTimer>
#include <QTcpServer>

#include "support/childprocess.h"

namespace kvr::test {

ServerProcess::ServerProcess(const QString& script, const QStringList& arguments)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server also ends by itself when its standard input, which stays open, reaches end of file.
    EndWithThisProcess(*m_process);
    m_process->start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral(KVR_FIXTURES_DIR "/") + script} + arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return;
    }
    QDeadlineTimer deadline(20000);
    QByteArray output;
    // Output may arrive in pieces, so it is collected up to the first line break. A failed wait
    // ends the loop early only if the process has exited; otherwise the 20-second deadline
    // decides.
    while (!output.contains('\n') && !deadline.hasExpired()) {
        if (!m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (m_process->state() != QProcess::Running)
                break;
            continue;
        }
        output += m_process->readAllStandardOutput();
    }
    // "PORT 8021" yields 8021. Without a line break `left` gets -1 and returns nothing, so the
    // port stays 0, as it does for text that is no number.
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
    if (m_port <= 0)
        m_error = QStringLiteral("server %1 did not start: %2").arg(script, QString::fromUtf8(output));
}

ServerProcess::~ServerProcess()
{
    if (m_process->state() != QProcess::NotRunning) {
        // End of input and the terminate request both ask for an orderly exit; kill follows after
        // five seconds.
        m_process->closeWriteChannel();
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

QString ServerProcess::HostPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QString ServerProcess::BaseUrl() const
{
    return QStringLiteral("http://") + HostPort();
}

int ClosedPort()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 9;
    // Read before closing, because a closed server reports port 0.
    const int port = server.serverPort();
    server.close();
    return port;
}

} // namespace kvr::test
