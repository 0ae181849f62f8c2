/*
 * Walks the numeric entries of /proc and sends SIGTERM to the processes running one given
 * executable, compared by resolved path instead of process name.
 */
#include "platform/desktop/processkiller.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvr {

bool TProcessKiller::KillProcessesByPath(const QString& programFile)
{
    const QString target = QFileInfo(programFile).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing program ends here
    // before any process is looked at.
    if (target.isEmpty())
        return false;
    const QString self = QString::number(::getpid());
    bool result = false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        if (!numeric || entry == self)
            continue;
        const QString proc = QStringLiteral("/proc/") + entry;
        // A process may end after the listing was taken; stat then fails and the entry is skipped.
        struct stat info = {};
        if (::stat(QFile::encodeName(proc).constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        // A replaced program file shows as "<path> (deleted)" and no longer matches.
        if (QFile::symLinkTarget(proc + QStringLiteral("/exe")) != target)
            continue;
        result = ::kill(pid, SIGTERM) == 0;
    }
    return result;
}

} // namespace kvr
