/*
 * Redirects the process-wide log by changing the current folder and then letting the log repeat
 * its home-folder detection, so the marker must exist before that call.
 */
#include "support/scopedlog.h"

#include <QDir>
#include <QFile>

#include "system/logfile.h"

namespace kvr::test {

ScopedLog::ScopedLog()
{
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    QFile marker(m_dir.filePath(QStringLiteral("nohomedir.txt")));
    if (marker.open(QIODevice::WriteOnly))
        marker.close();
    TLogFile& log = TLogFile::Instance();
    log.DetectNoHomeDir();
    m_oldDebug = log.DebugEnabled();
    log.SetDebugEnabled(true);
}

ScopedLog::~ScopedLog()
{
    TLogFile& log = TLogFile::Instance();
    log.SetDebugEnabled(m_oldDebug);
    // The old folder has to be current before detection runs again, and before `m_dir` is removed.
    QDir::setCurrent(m_oldCurrent);
    log.DetectNoHomeDir();
}

QString ScopedLog::Text() const
{
    QFile file(TLogFile::Instance().GetLogFileName());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace kvr::test
