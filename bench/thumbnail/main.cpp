// Times our thumbnailer beside djpeg, vipsthumbnail and convert on one 24-megapixel JPEG, on a folder
// of 100 12-megapixel JPEGs (all cores), and on a JPEG that carries a camera thumbnail.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include "business/image/imagethumbnailer.h"
#include "support/exifjpeg.h"

namespace {

constexpr int kBoxWidth = 160;
constexpr int kBoxHeight = 120;

/// A photo-like test picture: smooth colour fields with grain, different for each seed.
QImage PhotoLike(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand random(seed);
    const int shift = static_cast<int>(seed % 97);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(random() % 24) - 12;
            const int r = (x * 255 / width + shift) % 256;
            const int g = (y * 255 / height + 2 * shift) % 256;
            const int b = ((x + y) * 127 / (width + height) + 64) % 256;
            line[x] = qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                           std::clamp(b + grain, 0, 255));
        }
    }
    return image;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Median milliseconds of `runs` calls after one warm-up call.
double Time(int runs, const std::function<void()>& body)
{
    body();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return Median(times);
}

bool RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QString FindTool(const QString& name)
{
    // ImageMagick's own convert, not a wrapper that may stand before it on PATH.
    if (name == QLatin1String("convert") && QFileInfo(QStringLiteral("/usr/bin/convert")).isExecutable())
        return QStringLiteral("/usr/bin/convert");
    return QStandardPaths::findExecutable(name);
}

struct Peer
{
    QString label;
    QString program;
    std::function<QStringList(const QString& in, const QString& out)> arguments;
};

void ThumbOurs(const QString& path, bool useExif)
{
    QImage target;
    int width = 0;
    int height = 0;
    kvr::TImageThumbnailer().MakeThumbFromFile(path, &target, kBoxWidth, kBoxHeight, false, Qt::white, false,
                                               true, useExif, width, height);
}

void PrintRow(const QString& label, double ms, double ours)
{
    std::printf("  %-44s %10.1f ms   %6.2fx\n", qPrintable(label), ms, ms / ours);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const int cores = QThreadPool::globalInstance()->maxThreadCount();

    std::printf("Preparing test files in %s ...\n", qPrintable(dir.path()));
    const QString big = dir.filePath(QStringLiteral("big24mp.jpg"));
    const QByteArray bigJpeg = kvr::test::EncodeJpeg(PhotoLike(6000, 4000, 1), 90);
    WriteFile(big, bigJpeg);
    const QString withThumb = dir.filePath(QStringLiteral("big24mp_exif.jpg"));
    {
        kvr::test::TExifBuilder exif;
        exif.AddLong(kvr::test::TExifBuilder::ExifIfd, 0xA002, 6000);
        exif.AddLong(kvr::test::TExifBuilder::ExifIfd, 0xA003, 4000);
        exif.SetThumbnail(kvr::test::EncodeJpeg(PhotoLike(160, 107, 1), 85));
        WriteFile(withThumb, kvr::test::InsertAfterSoi(bigJpeg, exif.Segment()));
    }
    QDir(dir.path()).mkpath(QStringLiteral("folder"));
    QStringList folder;
    for (int i = 0; i < 100; ++i)
        folder << dir.filePath(QStringLiteral("folder/img%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    QtConcurrent::blockingMap(folder, [&](const QString& path) {
        WriteFile(path, kvr::test::EncodeJpeg(PhotoLike(4000, 3000, static_cast<unsigned>(qHash(path))), 90));
    });
    std::printf("24 MP file: %.1f MB; folder: 100 files of 12 MP; box %dx%d; %d cores\n\n",
                QFileInfo(big).size() / 1e6, kBoxWidth, kBoxHeight, cores);

    const QString out = dir.filePath(QStringLiteral("out.jpg"));
    std::vector<Peer> peers = {
        {QStringLiteral("djpeg -scale 1/8 (decode limit)"), FindTool(QStringLiteral("djpeg")),
         [](const QString& in, const QString&) {
             return QStringList{"-scale", "1/8", "-outfile", "/dev/null", in};
         }},
        {QStringLiteral("djpeg -scale 1/4 (our decode scale)"), FindTool(QStringLiteral("djpeg")),
         [](const QString& in, const QString&) {
             return QStringList{"-scale", "1/4", "-outfile", "/dev/null", in};
         }},
        {QStringLiteral("vipsthumbnail --size 160x120"), FindTool(QStringLiteral("vipsthumbnail")),
         [](const QString& in, const QString& o) {
             return QStringList{in, "--size", "160x120", "-o", o};
         }},
        {QStringLiteral("convert -thumbnail 160x120"), FindTool(QStringLiteral("convert")),
         [](const QString& in, const QString& o) {
             return QStringList{in, "-thumbnail", "160x120", o};
         }},
    };

    const int runs = 9;
    std::printf("One 24 MP JPEG (median of %d runs, ratio against ours)\n", runs);
    const double ours = Time(runs, [&] { ThumbOurs(big, false); });
    PrintRow(QStringLiteral("TImageThumbnailer (this program)"), ours, ours);
    for (const Peer& peer : peers) {
        if (peer.program.isEmpty()) {
            std::printf("  %-44s not installed\n", qPrintable(peer.label));
            continue;
        }
        PrintRow(peer.label, Time(runs, [&] { RunTool(peer.program, peer.arguments(big, out)); }), ours);
    }

    const int folderRuns = 3;
    std::printf("\nFolder of 100 12 MP JPEGs on %d threads (median of %d runs)\n", cores, folderRuns);
    const double oursFolder = Time(folderRuns, [&] {
        QtConcurrent::blockingMap(folder, [](const QString& p) { ThumbOurs(p, false); });
    });
    PrintRow(QStringLiteral("TImageThumbnailer (this program)"), oursFolder, oursFolder);
    for (const Peer& peer : peers) {
        if (peer.program.isEmpty())
            continue;
        const double ms = Time(folderRuns, [&] {
            QtConcurrent::blockingMap(folder, [&](const QString& p) {
                RunTool(peer.program, peer.arguments(p, p + QStringLiteral(".thumb.jpg")));
            });
        });
        PrintRow(peer.label, ms, oursFolder);
    }

    std::printf("\n24 MP JPEG with a camera thumbnail in its EXIF block (median of %d runs)\n", runs);
    const double exifThumb = Time(runs, [&] { ThumbOurs(withThumb, true); });
    const double decoded = Time(runs, [&] { ThumbOurs(withThumb, false); });
    PrintRow(QStringLiteral("TImageThumbnailer, EXIF thumbnail"), exifThumb, exifThumb);
    PrintRow(QStringLiteral("TImageThumbnailer, decoding the image"), decoded, exifThumb);
    return 0;
}
