#pragma once

// Shared helpers of the tests that read and write settings archives.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "settings/core/installationconfig.h"
#include "system/logfile.h"

namespace kvr::test {

/// The staged program folder's kvr.ini becomes the installation configuration in force.
inline void UseStagedInstallationConfig()
{
    TInstallationConfig::UseFile(QStringLiteral(KVR_PROGRAM_DIR "/kvr.ini"));
}

/// The settings-archive password as Info-ZIP's -P option wants it.
inline QString SettingsPasswordText()
{
    return QString::fromLatin1(TInstallationConfig::Instance().SettingsPassword());
}

/// The outcome of one external program run.
struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs `program` with `arguments` in `workingDir` and waits for it.
inline ProcessResult RunProgram(const QString& program, const QStringList& arguments,
                                const QString& workingDir = {})
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForStarted() || !process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// The log lines written while it lives.
class LogCapture
{
public:
    LogCapture() : m_start(ReadAll(TLogFile::Instance().GetLogFileName()).size()) {}
    QString Lines() const
    {
        return QString::fromUtf8(ReadAll(TLogFile::Instance().GetLogFileName()).mid(m_start));
    }

private:
    qsizetype m_start;
};

/// Points the user's data folder (and so the home folder and the log) at a temporary folder while
/// it lives.
class ScopedDataHome
{
public:
    ScopedDataHome() : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    }
    ~ScopedDataHome()
    {
        if (m_old.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_old);
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

/// Makes a folder the current folder while it lives.
class ScopedCurrentDir
{
public:
    explicit ScopedCurrentDir(const QString& path) : m_old(QDir::currentPath()) { QDir::setCurrent(path); }
    ~ScopedCurrentDir() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace kvr::test
