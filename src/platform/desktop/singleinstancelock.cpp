#include "platform/desktop/singleinstancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <list>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kvr {

QString TSingleInstanceLock::DefaultLockFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    // A folder of this user's own, so that no other user can take the name first.
    return QDir::tempPath() + QStringLiteral("/kalvaro-") + QString::number(::getuid());
}

TSingleInstanceLock::TSingleInstanceLock(const QString& name, const QString& lockFolder)
    : m_filePath(lockFolder + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
}

TSingleInstanceLock::~TSingleInstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TSingleInstanceLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
            return false;
    }
    struct stat info = {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != ::getuid())
        return false;

    // Every open gets its own file description, so a second lock in this process conflicts as well.
    const int fd =
        ::open(QFile::encodeName(m_filePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool CheckSingleInstance(const QString& name)
{
    // Held until the process ends.
    static std::list<std::unique_ptr<TSingleInstanceLock>> held;
    auto lock = std::make_unique<TSingleInstanceLock>(name);
    if (!lock->TryLock())
        return false;
    held.push_back(std::move(lock));
    return true;
}

} // namespace kvr
