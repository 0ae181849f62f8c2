#pragma once

// A loopback server that a test starts for its own use.

#include <memory>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kvr::test {

/// Runs a Python script of tests/fixtures with Debian's Python (which has pyftpdlib) and waits for
/// its first output line "PORT <n>". The server is stopped when the object goes, and ends with the test
/// process when that crashes or is killed.
class ServerProcess
{
public:
    /// `script` is relative to the fixtures folder, for example "net/httpserver.py".
    ServerProcess(const QString& script, const QStringList& arguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    /// False when the server did not start; `Error` says why.
    bool IsRunning() const { return m_port > 0; }
    const QString& Error() const { return m_error; }
    int Port() const { return m_port; }
    qint64 ProcessId() const { return m_process->processId(); }
    /// "127.0.0.1:<port>"
    QString HostPort() const;
    /// "http://127.0.0.1:<port>"
    QString BaseUrl() const;

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
    QString m_error;
};

/// A loopback port that nothing listens on (bound once, then closed again).
int ClosedPort();

} // namespace kvr::test
