#pragma once

// Measures a folder tree on a worker thread.

#include <QString>
#include <QThread>

namespace kvr {

/// Adds up the sizes of the files below a folder. Not started on creation: the owner connects to
/// `finished` (delivered on its own thread) and calls start; it reads the results only there.
/// requestInterruption ends the walk early, before the next entry.
class TDirectorySizeThread : public QThread
{
public:
    explicit TDirectorySizeThread(QString folder, QObject* parent = nullptr);
    /// Asks the walk to stop and waits for it.
    ~TDirectorySizeThread() override;

    /// The bytes of the regular files below `folder`, not following links and not descending into
    /// folders whose name starts with "."; stops early when the thread is asked to end.
    qint64 GetDirectorySize(const QString& folder) const;

    const QString& Folder() const { return m_folder; }
    /// -1 until a measurement completed (a stopped one leaves the partial sum).
    qint64 Size() const { return m_size; }
    bool Finished() const { return m_finished; }
    bool Failed() const { return m_failed; }
    const QString& ErrorMessage() const { return m_errorMessage; }

protected:
    void run() override;

private:
    QString m_folder;
    qint64 m_size = -1;
    bool m_finished = false;
    bool m_failed = false;
    QString m_errorMessage;
};

} // namespace kvr
