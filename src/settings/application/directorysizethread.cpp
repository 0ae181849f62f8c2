/*
 * Sums up file sizes by a recursive walk on a worker thread. run stores the result or the error
 * text in members, which other threads should read only after the thread has ended.
 */
#include "settings/application/directorysizethread.h"

#include <exception>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "system/exception.h"

namespace kvr {

TDirectorySizeThread::TDirectorySizeThread(QString folder, QObject* parent)
    : QThread(parent), m_folder(std::move(folder))
{
}

TDirectorySizeThread::~TDirectorySizeThread()
{
    // The walk uses members of this object, so it has to end before they are destroyed; the
    // request keeps the wait short.
    requestInterruption();
    wait();
}

qint64 TDirectorySizeThread::GetDirectorySize(const QString& folder) const
{
    qint64 size = 0;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        if (isInterruptionRequested())
            break;
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!entry.fileName().startsWith(QLatin1Char('.')))
                size += GetDirectorySize(entry.filePath());
        } else if (entry.isFile()) {
            size += entry.size();
        }
    }
    return size;
}

void TDirectorySizeThread::run()
{
    try {
        const qint64 size = GetDirectorySize(m_folder);
        m_size = size;
        // An interrupted walk has stored a partial sum, so only this flag tells a complete size.
        if (!isInterruptionRequested())
            m_finished = true;
    } catch (const std::exception& e) {
        m_errorMessage = ExceptionMessage(e);
        m_failed = true;
    }
}

} // namespace kvr
