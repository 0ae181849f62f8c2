#pragma once

// Named locks that keep a second copy of the program from starting.

#include <QString>

namespace kvr {

/// One named lock per user: an exclusive lock on "<name>.lock" in the user's runtime folder
/// ($XDG_RUNTIME_DIR, else a folder of the user's own in the temp folder). The lock is held until the
/// object goes away or the process ends; a crashed copy leaves nothing behind. A second lock of the
/// same name is refused, also inside the same process.
class TSingleInstanceLock
{
public:
    /// The folder the lock files of this user live in.
    static QString DefaultLockFolder();

    /// Does not lock yet.
    explicit TSingleInstanceLock(const QString& name, const QString& lockFolder = DefaultLockFolder());
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    /// Takes the lock; false when another holder has it or the lock file cannot be made.
    bool TryLock();
    bool Locked() const { return m_fd >= 0; }
    QString FilePath() const { return m_filePath; }

private:
    QString m_filePath;
    int m_fd = -1;
};

/// Takes the named lock for the rest of the process; true when no one else holds it.
bool CheckSingleInstance(const QString& name);

} // namespace kvr
