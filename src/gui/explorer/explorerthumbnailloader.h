#pragma once

// The thumbnails of the file list, made on worker threads.

#include <atomic>
#include <memory>

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

namespace kvr {

/// One finished thumbnail and the full size of the image it shows.
struct TExplorerThumbnail
{
    QImage Image;
    QSize ImageSize;
};

/// Makes thumbnails with the image core's thumbnailer on a pool of its own (the camera's EXIF
/// thumbnail when the file has a usable one) and keeps the results in a cache keyed by path, last-write
/// time and box. Results come back to the loader's thread by queued call; Cancel drops the work that
/// has not started and discards what is still running.
class TExplorerThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit TExplorerThumbnailLoader(QObject* parent = nullptr);
    ~TExplorerThumbnailLoader() override;

    /// The cached thumbnail, or null.
    const TExplorerThumbnail* Find(const QString& path, const QDateTime& modified, const QSize& box) const;
    /// Queues the thumbnail unless it is cached or already queued; `urgent` work (a visible cell) goes
    /// before the rest.
    void Request(const QString& path, const QDateTime& modified, const QSize& box, bool urgent);
    /// Forgets every queued and running job; their results never arrive.
    void Cancel();
    /// Blocks until the running jobs have finished (for tests and the end).
    void WaitForDone();
    /// The number of jobs queued or running.
    int Pending() const { return static_cast<int>(m_pending.size()); }

    static QString Key(const QString& path, const QDateTime& modified, const QSize& box);

Q_SIGNALS:
    /// A thumbnail for `path` arrived in the cache (or failed: then the cache holds a null image).
    void Ready(const QString& path);

private:
    struct TJob;

    void Deliver(int generation, const QString& key, const QString& path, const TExplorerThumbnail& result);

    QThreadPool m_pool;
    QCache<QString, TExplorerThumbnail> m_cache;
    /// Key -> the claim shared with the queued jobs, so that an urgent second job runs only once.
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_pending;
    std::shared_ptr<std::atomic<int>> m_generation;
};

} // namespace kvr
