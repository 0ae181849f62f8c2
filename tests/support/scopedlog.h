#pragma once

// Points the daily log at a temporary folder for the life of a test.

#include <QString>
#include <QTemporaryDir>

namespace kvr::test {

/// Makes the current folder a temporary one holding "nohomedir.txt", so that the log writes into
/// its "log" folder, and switches debug lines on. Everything is restored on destruction.
class ScopedLog
{
public:
    ScopedLog();
    ~ScopedLog();
    ScopedLog(const ScopedLog&) = delete;
    ScopedLog& operator=(const ScopedLog&) = delete;

    /// Everything logged so far.
    QString Text() const;

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    bool m_oldDebug = false;
};

} // namespace kvr::test
