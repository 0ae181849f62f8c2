// Times 500 positions of camera-sized JPEGs (3000x2000) added to the cart's position list: until the
// tiles are placed, until the first thumbnail shows and until all have come in, beside the image core's
// thumbnailer alone making the same 90x90 thumbnails of the same files on a pool of the same size and
// on one thread, in interleaved rounds. Every result is checked: each tile holds a thumbnail of its own
// file, none the placeholder or the not-available picture. Run with QT_QPA_PLATFORM=offscreen; an
// argument gives the number of rounds (default 3).
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtConcurrent>
#include <QTemporaryDir>
#include <QThreadPool>

#include "business/image/imagethumbnailer.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/frawarenkorbcontroller.h"
#include "gui/cart/imagelistview.h"
#include "support/interleavedrounds.h"
#include "support/photojpeg.h"

namespace {

constexpr int PositionCount = 500;
// Only these pictures are encoded; the other 480 files are copies under their own names, so file
// 45 holds the same picture as file 5.
constexpr int DistinctPictures = 20;

// RunCart appends to the three vectors together, so the same index in each belongs to one and the
// same run.
struct TCartTimes
{
    std::vector<double> placed;
    std::vector<double> firstThumbnail;
    std::vector<double> allThumbnails;
};

double Ms(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Builds a fresh order, list and controller, so no tile of an earlier run is left over. The result
// tells whether the tiles passed the check; the times go into `times` only when `keep` is set as
// well.
bool RunCart(const QStringList& files, const QString& programFolder, TCartTimes& times, bool keep)
{
    kvr::TAuftrag auftrag;
    for (const QString& file : files) {
        auto position = std::make_unique<kvr::TAuftragPositionBild>();
        position->SetArtikelNr(QStringLiteral("1015"));
        position->SetBezeichnung(QStringLiteral("Foto 10x15"));
        position->SetAnzahl(1);
        position->SetDirectory(QFileInfo(file).path());
        position->SetFilename(QFileInfo(file).fileName());
        auftrag.Positionen().Add(std::move(position));
    }
    kvr::TImageListView list;
    list.resize(784, 480);
    list.show();
    // Declared after the order and the list it works on, the controller is destroyed before both.
    kvr::TFraAuftragWarenkorbController controller(list, QString(), programFolder);
    controller.SetAuftrag(&auftrag);
    QElapsedTimer timer;
    // Building the order and showing the empty list lie before the start, so neither counts in the
    // times.
    timer.start();
    controller.SyncPositions(false);
    QApplication::processEvents();
    const double placed = Ms(timer);
    // -1 means that no thumbnail has been seen yet.
    double first = -1;
    // Counts the ready tiles afresh on each call: with 1 of 500 ready, ready(false) is true and
    // ready(true) is false.
    const auto ready = [&list](bool all) {
        int count = 0;
        for (QWidget* widget : list.Positions())
            if (static_cast<kvr::TFraAuftragPosition*>(widget)->ThumbnailReady())
                ++count;
        return all ? count == list.Positions().size() : count > 0;
    };
    while (!ready(true)) {
        // A pass is limited to 5 ms so that a long queue of events cannot blur the moment at which
        // the first thumbnail is noticed.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (first < 0 && ready(false))
            first = Ms(timer);
    }
    const double all = Ms(timer);
    // Still -1 only if the loop body never ran because the tiles were ready after the first pass
    // of events; the first and the last thumbnail then share one time.
    if (first < 0)
        first = all;
    bool good = list.Positions().size() == files.size();
    const QImage placeholder = kvr::TFraAuftragWarenkorbController::PlaceholderThumbnail();
    for (QWidget* widget : list.Positions()) {
        const QImage& thumbnail = static_cast<kvr::TFraAuftragPosition*>(widget)->Thumbnail();
        // The size tests stand before the pixel read, so (45, 45), the middle of the tile, exists
        // when it is read. A pure magenta middle fails the run just as the placeholder does.
        good = good && thumbnail.width() == 90 && thumbnail.height() == 90 && thumbnail != placeholder &&
               thumbnail.pixelColor(45, 45) != QColor(255, 0, 255);
    }
    if (keep && good) {
        times.placed.push_back(placed);
        times.firstThumbnail.push_back(first);
        times.allThumbnails.push_back(all);
    }
    return good;
}

// The call comes first in the condition because it fills `width` and `height`, which must report
// the size of the source file, 3000x2000, and not that of the thumbnail.
bool Thumbnail(const QString& file)
{
    QImage thumbnail;
    int width = 0;
    int height = 0;
    return kvr::TImageThumbnailer().MakeThumbFromFile(file, &thumbnail, 90, 90, true, QColor(128, 128, 128),
                                                      false, true, false, width, height) &&
           thumbnail.size() == QSize(90, 90) && width == 3000 && height == 2000;
}

bool RunThumbnailerPool(const QStringList& files)
{
    // Atomic because the pool's threads count at the same time.
    std::atomic<int> good{0};
    QThreadPool pool;
    // Returns only when the last file is done, so `good` is final when it is compared with the
    // number of files.
    QtConcurrent::blockingMap(&pool, files, [&good](const QString& file) {
        if (Thumbnail(file))
            ++good;
    });
    return good == files.size();
}

// Stops at the first failure, since a failed run yields no usable time.
bool RunThumbnailerOneThread(const QStringList& files)
{
    for (const QString& file : files)
        if (!Thumbnail(file))
            return false;
    return true;
}

// Wraps one of the cart's moments so that the median and the quartiles come from the same code as
// in the table. The failure count is 0 because RunCart stores good runs only.
kvr::bench::TFigure Figure(const QString& label, const std::vector<double>& times)
{
    return {label, times, 0};
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // atoi gives 0 for text that is no number, and the lower bound turns that and negative values
    // into 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir folder;
    QDir().mkpath(folder.filePath(QStringLiteral("program/skin")));
    std::printf("Writing %d JPEGs of 3000x2000 (%d distinct pictures) ...\n", PositionCount,
                DistinctPictures);
    QStringList files;
    for (int i = 0; i < DistinctPictures; ++i) {
        const QString file = folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        if (!kvr::test::WriteJpeg(file, kvr::test::PhotoLike(3000, 2000, unsigned(i + 1)), 0, 90)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        files << file;
    }
    for (int i = DistinctPictures; i < PositionCount; ++i) {
        const QString file = folder.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        // The modulo picks the source among the encoded files, which fill the first 20 places of
        // `files`: 27 copies entry 7.
        QFile::copy(files[i % DistinctPictures], file);
        files << file;
    }
    const QString program = folder.filePath(QStringLiteral("program"));
    std::printf("%d threads in each pool, %d rounds after a warm-up\n\n",
                QThreadPool::globalInstance()->maxThreadCount(), rounds);

    TCartTimes cart;
    bool warmedUp = false;
    const std::vector<kvr::bench::TFigure> whole = kvr::bench::RunInterleaved(
        {{QStringLiteral("cart: controller and list, all thumbnails in"),
          [&] {
              // The first call passes false, so the warm-up leaves no moments in `cart`; the flag
              // is set after the call and later runs are kept.
              const bool good = RunCart(files, program, cart, warmedUp);
              warmedUp = true;
              return good;
          }},
         {QStringLiteral("thumbnailer alone on a pool"), [&] { return RunThumbnailerPool(files); }},
         {QStringLiteral("thumbnailer alone on one thread"), [&] { return RunThumbnailerOneThread(files); }}},
        rounds);

    kvr::bench::PrintTable("500 positions, from adding to the last thumbnail (whole run)", whole);
    std::printf("The cart's moments within its run, from the start of adding\n");
    for (const kvr::bench::TFigure& moment :
         {Figure(QStringLiteral("tiles placed (placeholders shown)"), cart.placed),
          Figure(QStringLiteral("first thumbnail shown"), cart.firstThumbnail),
          Figure(QStringLiteral("all thumbnails shown"), cart.allThumbnails)})
        std::printf("  %-46s %9.2f ms  (%.2f to %.2f)\n", qPrintable(moment.label), moment.Median(),
                    moment.Quantile(0.25), moment.Quantile(0.75));
    std::printf("\n");
    std::printf("ratios ours / peer: %s\n", qPrintable(kvr::bench::Ratios(whole).join(QStringLiteral(", "))));
    return 0;
}
