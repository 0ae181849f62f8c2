// Times our thumbnailer beside libjpeg-turbo, libvips and Magick++ inside one process, each doing the same
// work (decode and scale into the box, nothing encoded), in interleaved rounds with every result checked:
// one 24-megapixel JPEG on one thread, a folder of 100 12-megapixel JPEGs on one shared thread pool, and
// a JPEG that carries a camera thumbnail.
#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QThreadPool>

#include <jpeglib.h>
#include <Magick++.h>
#include <vips/vips.h>

#include "business/image/imagethumbnailer.h"
#include "business/image/jpegdecoder.h"
#include "support/exifjpeg.h"
#include "support/interleavedrounds.h"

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

/// The size a picture of `width`x`height` takes when fitted into the box, as every contender must give.
QSize Fitted(int width, int height)
{
    return QSize(width, height).scaled(kBoxWidth, kBoxHeight, Qt::KeepAspectRatio);
}

/// A thumbnail is good when it fills the fitted size within a pixel on each side (rounding differs).
bool Good(const QSize& size, const QSize& expected)
{
    return std::abs(size.width() - expected.width()) <= 1 && std::abs(size.height() - expected.height()) <= 1;
}

QSize ExpectedFor(const QString& path)
{
    return QFileInfo(path).fileName().startsWith(QLatin1String("big")) ? Fitted(6000, 4000)
                                                                       : Fitted(4000, 3000);
}

bool ThumbOurs(const QString& path, bool useExif, const QSize& expected)
{
    QImage target;
    int width = 0;
    int height = 0;
    const bool made = kvr::TImageThumbnailer().MakeThumbFromFile(
        path, &target, kBoxWidth, kBoxHeight, false, Qt::white, false, true, useExif, width, height);
    return made && Good(target.size(), expected);
}

struct JpegError
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

/// libjpeg-turbo's own API at the decode scale our rule picks, with the same fast settings, then the same
/// smooth scaling into the box.
bool ThumbLibjpeg(const QString& path, const QSize& expected)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = [](j_common_ptr info) {
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    };
    QImage decoded;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(kvr::TJpegDecoder::ChooseScaleDenom(
        int(cinfo.image_width), int(cinfo.image_height), kBoxWidth, kBoxHeight));
    cinfo.out_color_space = JCS_EXT_BGRA;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    decoded = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = decoded.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    const QImage thumb = decoded.scaled(kBoxWidth, kBoxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Good(thumb.size(), expected);
}

/// libvips's thumbnail call, which shrinks on load by itself; the pixels are fetched into memory.
bool ThumbVips(const QString& path, const QSize& expected)
{
    VipsImage* image = nullptr;
    if (vips_thumbnail(QFile::encodeName(path).constData(), &image, kBoxWidth, "height", kBoxHeight,
                       nullptr) != 0)
        return false;
    std::size_t bytes = 0;
    void* pixels = vips_image_write_to_memory(image, &bytes);
    const QSize size(vips_image_get_width(image), vips_image_get_height(image));
    g_free(pixels);
    g_object_unref(image);
    return pixels != nullptr && Good(size, expected);
}

/// Magick++ with its JPEG size hint (twice the box, as ImageMagick advises), then its thumbnail call.
bool ThumbMagick(const QString& path, const QSize& expected)
{
    try {
        Magick::Image image;
        image.quiet(true);
        image.defineValue("jpeg", "size",
                          QStringLiteral("%1x%2").arg(2 * kBoxWidth).arg(2 * kBoxHeight).toStdString());
        image.read(QFile::encodeName(path).toStdString());
        image.thumbnail(Magick::Geometry(kBoxWidth, kBoxHeight));
        return Good(QSize(int(image.columns()), int(image.rows())), expected);
    } catch (const Magick::Exception&) {
        return false;
    }
}

std::vector<kvr::bench::TContender>
Contenders(const std::function<bool(const std::function<bool(const QString&)>&)>& over)
{
    return {
        {QStringLiteral("ours"),
         [over] { return over([](const QString& p) { return ThumbOurs(p, false, ExpectedFor(p)); }); }},
        {QStringLiteral("libjpeg-turbo"),
         [over] { return over([](const QString& p) { return ThumbLibjpeg(p, ExpectedFor(p)); }); }},
        {QStringLiteral("libvips"),
         [over] { return over([](const QString& p) { return ThumbVips(p, ExpectedFor(p)); }); }},
        {QStringLiteral("Magick++"),
         [over] { return over([](const QString& p) { return ThumbMagick(p, ExpectedFor(p)); }); }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (VIPS_INIT(argv[0]) != 0)
        return 1;
    // Every contender works on one thread per picture; the folder case spreads pictures over one pool.
    vips_concurrency_set(1);
    vips_cache_set_max(0);
    Magick::InitializeMagick(argv[0]);
    Magick::ResourceLimits::thread(1);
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

    const int runs = 11;
    const auto single = [&](const QString& path) {
        return [path](const std::function<bool(const QString&)>& thumb) { return thumb(path); };
    };
    const auto figuresBig = kvr::bench::RunInterleaved(Contenders(single(big)), runs);
    kvr::bench::PrintTable(
        qPrintable(QStringLiteral("One 24 MP JPEG into %1x%2, one thread, %3 interleaved rounds "
                                  "(median, quartiles)")
                       .arg(kBoxWidth)
                       .arg(kBoxHeight)
                       .arg(runs)),
        figuresBig);

    const int folderRuns = 5;
    const auto allFiles = [&](const std::function<bool(const QString&)>& thumb) {
        std::atomic<bool> good = true;
        QtConcurrent::blockingMap(folder, [&](const QString& p) {
            if (!thumb(p))
                good = false;
        });
        return good.load();
    };
    const auto figuresFolder = kvr::bench::RunInterleaved(Contenders(allFiles), folderRuns);
    kvr::bench::PrintTable(
        qPrintable(QStringLiteral("Folder of 100 12 MP JPEGs, the same pool of %1 threads for "
                                  "everyone, %2 interleaved rounds")
                       .arg(cores)
                       .arg(folderRuns)),
        figuresFolder);

    const auto figuresExif = kvr::bench::RunInterleaved(
        {{QStringLiteral("ours, camera thumbnail"),
          [&] { return ThumbOurs(withThumb, true, ExpectedFor(withThumb)); }},
         {QStringLiteral("ours, decoding the image"),
          [&] { return ThumbOurs(withThumb, false, ExpectedFor(withThumb)); }},
         {QStringLiteral("libvips"), [&] { return ThumbVips(withThumb, ExpectedFor(withThumb)); }}},
        runs);
    kvr::bench::PrintTable("24 MP JPEG with a camera thumbnail in its EXIF block", figuresExif);

    QStringList ratios = kvr::bench::Ratios(figuresBig, QStringLiteral("24MP "));
    ratios << kvr::bench::Ratios(figuresFolder, QStringLiteral("folder "));
    ratios << kvr::bench::Ratios(figuresExif, QStringLiteral("exif "));
    std::printf("ratios (time, ours / peer; below 1 = ours faster): %s\n",
                qPrintable(ratios.join(QStringLiteral(" | "))));
    vips_shutdown();
    return 0;
}
