// Times the file selection's list over a folder of 1,000 JPEGs (made here, without camera thumbnails,
// so that every contender decodes): from choosing the folder to the first screen of thumbnails and to
// all thumbnails, beside vipsthumbnail making the same 160 x 120 thumbnails of the same files, as many
// processes (one thread each) as our pool has threads, every exit status and output checked. Interleaved
// rounds.
#include <algorithm>
#include <cstdio>
#include <random>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QThread>

#include "gui/explorer/explorerfilelist.h"
#include "gui/explorer/explorerthumbnailloader.h"
#include "support/exifjpeg.h"
#include "support/interleavedrounds.h"

namespace {

constexpr int kFiles = 1000;
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 120;
constexpr int kRounds = 3;

QImage PhotoLike(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The generator is seeded per picture and drawn from once per pixel in row order, so the same
    // seed and size give the same picture again.
    std::minstd_rand random(seed);
    // Seeds 97 apart share this shift, as 1 and 98 do, but still differ in their grain.
    const int shift = static_cast<int>(seed % 97);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Ranges from -12 to 11 and is added to the three channels alike, so it changes the
            // brightness of a pixel more than its hue.
            const int grain = static_cast<int>(random() % 24) - 12;
            // The gradient wraps at 256 before the grain is added: at x = 1599 with a shift of 96
            // it is 254 + 96 = 350, which becomes 94. The grain can then lead to values from -12
            // to 266; without the clamp qRgb would keep just the low eight bits and turn 266 into
            // 10.
            line[x] = qRgb(std::clamp((x * 255 / width + shift) % 256 + grain, 0, 255),
                           std::clamp((y * 255 / height + 2 * shift) % 256 + grain, 0, 255),
                           std::clamp(((x + y) * 127 / (width + height) + 64) % 256 + grain, 0, 255));
        }
    }
    return image;
}

// Returns what is found in the folder, not what was meant to be written. A file that could not be
// opened is therefore missing from the result, and RunList notices it by comparing its own count
// with kFiles.
QStringList MakeFolder(const QString& folder)
{
    QList<int> numbers;
    for (int i = 0; i < kFiles; ++i)
        numbers << i;
    // Each number leads to its own file name and seed, so the parallel tasks share nothing but the
    // folder's path, which they only read.
    QtConcurrent::blockingMap(numbers, [&folder](int i) {
        QFile file(QDir(folder).filePath(QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write(kvr::test::EncodeJpeg(PhotoLike(kWidth, kHeight, static_cast<unsigned>(i) + 1), 90));
    });
    QStringList files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << QDir(folder).filePath(name);
    return files;
}

/// Our list, shown at 1024 x 768 with 160 x 120 thumbnails; times in milliseconds.
struct TListRun
{
    bool good = false;
    double firstScreen = 0;
    double all = 0;
    int visible = 0;
};

// Uses a new list widget for each run. The first screen and the full set are measured on one
// running timer, so `all` includes the time of `firstScreen`.
TListRun RunList(const QString& folder)
{
    TListRun run;
    kvr::TExplorerFileList list;
    kvr::TPluginsUserSettingsExplorer settings;
    // The box size is set before the folder is chosen, so the thumbnails are requested at 160 x
    // 120 from the start.
    list.ApplyExplorerSettings(settings, {QStringLiteral("thumb.medium.width=%1").arg(kBoxWidth),
                                          QStringLiteral("thumb.medium.height=%1").arg(kBoxHeight)});
    list.resize(1024, 768);
    list.show();
    // Handles the events of showing the empty window before the timer starts, which keeps them out
    // of the measured time.
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    list.SetFolder(folder);
    // Gives the view a chance to lay out its rows, because the rectangles asked for below decide
    // which files count as visible.
    QCoreApplication::processEvents();
    QListView& view = list.ThumbnailView();
    QStringList visible;
    const QStringList files = list.Files();
    // Row numbers of the view's model are used as indexes into `files`, so both must keep the same
    // order.
    for (int row = 0; row < files.size(); ++row) {
        if (view.visualRect(view.model()->index(row, 0)).intersects(view.viewport()->rect()))
            visible << files[row];
    }
    run.visible = static_cast<int>(visible.size());
    // True for an empty list too, so with no visible row the first wait ends at once; the check
    // below then rejects the run.
    const auto made = [&list](const QStringList& paths) {
        return std::all_of(paths.begin(), paths.end(),
                           [&list](const QString& path) { return !list.Thumbnail(path).isNull(); });
    };
    // Gives up after ten minutes, so a thumbnail that never arrives cannot hang the benchmark.
    while (!made(visible) && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    run.firstScreen = double(timer.nsecsElapsed()) / 1e6;
    // Waits for the loader's queue to empty instead of asking for 1,000 thumbnails after each
    // pass, which would itself cost time.
    while (list.Loader().Pending() > 0 && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    run.all = double(timer.nsecsElapsed()) / 1e6;
    // Checked: every file has a thumbnail fitted into the box.
    run.good = files.size() == kFiles && !visible.isEmpty();
    for (const QString& path : files) {
        const QImage thumbnail = list.Thumbnail(path);
        // One side must reach the box to within a pixel: 160 x 119 passes, 158 x 118 does not, and
        // 161 x 120 fails for being too large.
        if (thumbnail.isNull() || thumbnail.width() > kBoxWidth || thumbnail.height() > kBoxHeight ||
            (thumbnail.width() < kBoxWidth - 1 && thumbnail.height() < kBoxHeight - 1))
            run.good = false;
    }
    return run;
}

/// vipsthumbnail over `files`, split over `processes` parallel runs; checks exit status and outputs.
bool RunVips(const QStringList& files, int processes)
{
    // Holds the outputs of this call only and is deleted with them on return, so the count below
    // cannot include files from an earlier call.
    QTemporaryDir out;
    std::vector<std::unique_ptr<QProcess>> runs;
    // Rounded up so that no file is left over: 1,000 files on 16 processes give (1000 + 15) / 16 =
    // 63, that is 15 shares of 63 and a last one of 55. With fewer files than processes the share
    // is 1 and fewer processes start. `processes` must be at least 1.
    const qsizetype share = (files.size() + processes - 1) / processes;
    for (qsizetype start = 0; start < files.size(); start += share) {
        auto process = std::make_unique<QProcess>();
        // One thread per process: as many threads in all as our pool has.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
        process->setProcessEnvironment(environment);
        // vipsthumbnail replaces %s with the base name of the input, so the files of one call do
        // not overwrite each other's output.
        QStringList arguments{QStringLiteral("--size"),
                              QStringLiteral("%1x%2").arg(kBoxWidth).arg(kBoxHeight), QStringLiteral("-o"),
                              out.path() + QStringLiteral("/%s.jpg")};
        arguments += files.mid(start, share);
        // Returns without waiting for the program to finish; the waiting has its own loop below,
        // since waiting here would run the shares one after another.
        process->start(QStringLiteral("vipsthumbnail"), arguments);
        runs.push_back(std::move(process));
    }
    bool good = true;
    // Goes on after a failure, so the remaining processes are still waited for and their errors
    // printed.
    for (const auto& process : runs) {
        if (!process->waitForFinished(600000) || process->exitStatus() != QProcess::NormalExit ||
            process->exitCode() != 0) {
            std::fprintf(stderr, "vipsthumbnail failed: %s\n", process->readAllStandardError().constData());
            good = false;
        }
    }
    const QStringList made = QDir(out.path()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
    if (made.size() != files.size())
        good = false;
    if (!made.isEmpty()) {
        // The sources are 4:3 like the box, so the scaled picture must fill it exactly, with no
        // tolerance.
        const QImage sample(QDir(out.path()).filePath(made.first()));
        if (sample.width() != kBoxWidth || sample.height() != kBoxHeight)
            good = false;
    }
    return good;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    std::printf("Making %d JPEGs of %d x %d ...\n", kFiles, kWidth, kHeight);
    const QStringList files = MakeFolder(folder.path());
    const int threads = std::max(1, QThread::idealThreadCount());
    std::printf("%lld files, thumbnails %d x %d, %d threads / processes\n\n",
                static_cast<long long>(files.size()), kBoxWidth, kBoxHeight, threads);

    kvr::bench::TFigure oursFirst{QStringLiteral("explorer list, first screen"), {}, 0};
    kvr::bench::TFigure oursAll{QStringLiteral("explorer list, all thumbnails"), {}, 0};
    kvr::bench::TFigure vipsFirst{QStringLiteral("vipsthumbnail, first-screen files"), {}, 0};
    kvr::bench::TFigure vipsAll{QStringLiteral("vipsthumbnail, all files"), {}, 0};
    int visible = 0;
    // Round -1 is the warm-up: it does the full work, but its times and failures are dropped by
    // the `continue` below.
    for (int round = -1; round < kRounds; ++round) {
        const TListRun run = RunList(folder.path());
        visible = run.visible;
        QElapsedTimer timer;
        timer.start();
        // Takes as many files as our first screen showed, and at least one so that the program has
        // an input even when nothing was visible.
        const bool firstGood = RunVips(files.mid(0, std::max(1, run.visible)), threads);
        const double first = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const bool allGood = RunVips(files, threads);
        const double all = double(timer.nsecsElapsed()) / 1e6;
        if (round < 0)
            continue;
        // A failed run adds to the failures and leaves no time behind. The cast to void is needed
        // because push_back returns void and both branches of the conditional must agree.
        run.good ? oursFirst.times.push_back(run.firstScreen) : void(++oursFirst.failures);
        run.good ? oursAll.times.push_back(run.all) : void(++oursAll.failures);
        firstGood ? vipsFirst.times.push_back(first) : void(++vipsFirst.failures);
        allGood ? vipsAll.times.push_back(all) : void(++vipsAll.failures);
    }
    std::printf("First screen: %d thumbnails visible\n", visible);
    kvr::bench::PrintTable("Time to the first screen of thumbnails", {oursFirst, vipsFirst});
    kvr::bench::PrintTable("Time to all thumbnails", {oursAll, vipsAll});
    // Fails when either side has no good full run, since the comparison then has nothing to
    // compare; first-screen failures do not change the exit code.
    return oursAll.times.empty() || vipsAll.times.empty() ? 1 : 0;
}
