/*
 * Renders thumbnails on a private thread pool and keeps them in a cache used on the loader's
 * thread. Request queues a job, the job posts its result back, and Deliver stores it and emits
 * Ready, after which Find can return it. A generation counter shared with the jobs makes earlier
 * work stale once Cancel raises it, and a claim flag per key lets just one of several jobs for the
 * same thumbnail do the work.
 */
#include "gui/explorer/explorerthumbnailloader.h"

#include <algorithm>

#include <QRunnable>
#include <QThread>

#include "business/image/imagethumbnailer.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

/// Thumbnails kept, counted in kilobytes.
constexpr int kCacheKilobytes = 192 * 1024;

} // namespace

struct TExplorerThumbnailLoader::TJob : QRunnable
{
    TExplorerThumbnailLoader* loader = nullptr;
    std::shared_ptr<std::atomic<int>> generation;
    int startedGeneration = 0;
    std::shared_ptr<std::atomic<bool>> claim;
    QString key;
    QString path;
    QSize box;

    void run() override
    {
        // A stale job stops before it touches the claim. The exchange sets the claim and returns
        // its old value in one step, so of a normal and an urgent job for one key the first to run
        // goes on and the other leaves.
        if (generation->load() != startedGeneration || claim->exchange(true))
            return;
        TExplorerThumbnail result;
        try {
            int width = 0;
            int height = 0;
            QImage image;
            if (TImageThumbnailer().MakeThumbFromFile(path, &image, box.width(), box.height(), false,
                                                      Qt::white, false, true, true, width, height)) {
                result.Image = image;
                result.ImageSize = QSize(width, height);
            }
        } catch (const std::exception& e) {
            // The error ends here: the result keeps its null image and is still delivered, so the
            // key leaves m_pending.
            TLogFile::Instance().Log(QStringLiteral("Thumbnail of %1: %2").arg(path, ExceptionMessage(e)),
                                     TLogLevel::Debug);
        }
        if (generation->load() != startedGeneration)
            return;
        // The loader outlives every job (its destructor waits), and the call runs on its thread.
        TExplorerThumbnailLoader* const target = loader;
        // Copied because the pool may delete the job before the queued call runs.
        const int started = startedGeneration;
        const QString jobKey = key;
        const QString jobPath = path;
        QMetaObject::invokeMethod(
            target,
            [target, started, jobKey, jobPath, result] { target->Deliver(started, jobKey, jobPath, result); },
            Qt::QueuedConnection);
    }
};

TExplorerThumbnailLoader::TExplorerThumbnailLoader(QObject* parent)
    : QObject(parent), m_cache(kCacheKilobytes), m_generation(std::make_shared<std::atomic<int>>(0))
{
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

TExplorerThumbnailLoader::~TExplorerThumbnailLoader()
{
    // Cancel comes first so that running jobs drop their results and queued ones do not lengthen
    // the wait.
    Cancel();
    m_pool.waitForDone();
}

QString TExplorerThumbnailLoader::Key(const QString& path, const QDateTime& modified, const QSize& box)
{
    return QStringLiteral("%1|%2|%3x%4")
        .arg(path)
        .arg(modified.toMSecsSinceEpoch())
        .arg(box.width())
        .arg(box.height());
}

const TExplorerThumbnail* TExplorerThumbnailLoader::Find(const QString& path, const QDateTime& modified,
                                                         const QSize& box) const
{
    return m_cache.object(Key(path, modified, box));
}

void TExplorerThumbnailLoader::Request(const QString& path, const QDateTime& modified, const QSize& box,
                                       bool urgent)
{
    if (box.isEmpty())
        return;
    const QString key = Key(path, modified, box);
    if (m_cache.contains(key))
        return;
    auto pending = m_pending.find(key);
    if (pending != m_pending.end() && !urgent)
        return;
    std::shared_ptr<std::atomic<bool>> claim =
        pending != m_pending.end() ? pending.value() : std::make_shared<std::atomic<bool>>(false);
    // A taken claim means that a job is already at work on this key; another would leave at once.
    if (claim->load())
        return;
    m_pending.insert(key, claim);
    auto job = std::make_unique<TJob>();
    job->loader = this;
    job->generation = m_generation;
    job->startedGeneration = m_generation->load();
    job->claim = claim;
    job->key = key;
    job->path = path;
    job->box = box;
    m_pool.start(job.release(), urgent ? 1 : 0);
}

void TExplorerThumbnailLoader::Cancel()
{
    m_generation->fetch_add(1);
    m_pool.clear();
    m_pending.clear();
}

void TExplorerThumbnailLoader::WaitForDone()
{
    m_pool.waitForDone();
}

void TExplorerThumbnailLoader::Deliver(int generation, const QString& key, const QString& path,
                                       const TExplorerThumbnail& result)
{
    // A call posted before Cancel can still arrive after it. Without this test it would remove the
    // pending entry of a newer request for the same key.
    if (generation != m_generation->load())
        return;
    m_pending.remove(key);
    const qsizetype bytes = result.Image.sizeInBytes();
    // The cost is at least 1, so null images count too; 76800 bytes cost 75. The cache owns the
    // object and may evict others here, which ends the life of pointers returned by Find.
    m_cache.insert(key, new TExplorerThumbnail(result),
                   static_cast<int>(std::max<qsizetype>(1, bytes / 1024)));
    Q_EMIT Ready(path);
}

} // namespace kvr
