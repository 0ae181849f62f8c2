/*
 * Checks the conversion of image files to sRGB by an external converter, from the choice of the
 * program to the converted pixels. The first tests look only at the name and the command line.
 * Others put small shell scripts in place of the converter to provoke failures and read the
 * resulting exceptions and log. The last ones run the installed converters on files with an
 * embedded wide-gamut profile, and compare colours and camera data before and after. They need the
 * system's ICC profiles and the identify program.
 */
#include <cmath>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <Magick++.h>

#include "business/image/imagefilecolorspaceconverter.h"
#include "business/image/magickimageio.h"
#include "support/exifjpeg.h"
#include "support/scopedlog.h"
#include "system/exception.h"

namespace kvr {
namespace {

using TConverter = TImageFileColorspaceConverter;

// The extension decides without regard to case. A type without a converter gives an empty name and
// counts as not available.
TEST(ImageFileColorspaceConverter, PicksTheConverterByExtension)
{
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("/x/a.jpg")), QStringLiteral("jpgicc"));
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("/x/A.JPG")), QStringLiteral("jpgicc"));
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("a.Jpeg")), QStringLiteral("jpgicc"));
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("a.tif")), QStringLiteral("tificc"));
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("a.TIFF")), QStringLiteral("tificc"));
    EXPECT_EQ(TConverter::GetConverterExeName(QStringLiteral("a.png")), QString());
    EXPECT_FALSE(TConverter::IsConverterAvailable(QStringLiteral("a.png")));
    EXPECT_TRUE(TConverter::IsConverterAvailable(QStringLiteral("a.jpg"))); // found on PATH
}

class ConverterFiles : public ::testing::Test
{
protected:
    /// A stand-in converter beside the program that runs `script`.
    QString FakeConverter(const char* name, const QByteArray& script)
    {
        QDir().mkpath(m_programDir.path());
        QFile file(QDir(m_programDir.path()).filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Opening for writing empties the file, so a later script under the same name replaces the
        // earlier one completely.
        file.write("#!/bin/sh\n" + script);
        // The script must be written out and closed before it is run, since Linux refuses to
        // execute a file that is still open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return file.fileName();
    }

    QTemporaryDir m_dir;
    // Stays empty unless a test calls FakeConverter. An empty folder leads to the converters in
    // /usr/bin, a script in it takes precedence.
    QTemporaryDir m_programDir;
};

TEST_F(ConverterFiles, CommandRunsInTheDestinationFolder)
{
    const QString root = m_dir.path();
    QDir(root).mkpath(QStringLiteral("out"));
    // The quality depends on the extension, which arrives with its dot. Two different values show
    // which file's extension was used.
    const TConverter converter(m_programDir.path(), [](const QString& extension) {
        return extension == QLatin1String(".jpg") ? 77 : 90;
    });

    auto command =
        converter.BuildCommand(root + QStringLiteral("/src.jpg"), root + QStringLiteral("/out/dst.jpg"));
    EXPECT_EQ(command.program, QStringLiteral("/usr/bin/jpgicc"));
    EXPECT_EQ(command.workingDirectory, root + QStringLiteral("/out"));
    // The destination lies in the working directory and is shortened to "./dst.jpg"; the source
    // lies outside it and keeps its full path.
    EXPECT_EQ(command.arguments,
              (QStringList{QStringLiteral("-v"), QStringLiteral("-q77"), root + QStringLiteral("/src.jpg"),
                           QStringLiteral("./dst.jpg")}));

    // Only a whole folder is replaced: a sibling whose name starts alike keeps its path.
    command = converter.BuildCommand(root + QStringLiteral("/outer/a b\".jpg"),
                                     root + QStringLiteral("/out/x.JPEG"));
    // The quality is 90, so it follows the destination's .JPEG and not the source's .jpg. Blank
    // and quote stay unescaped, because each list entry reaches the process as one argument.
    EXPECT_EQ(command.arguments,
              (QStringList{QStringLiteral("-v"), QStringLiteral("-q90"),
                           root + QStringLiteral("/outer/a b\".jpg"), QStringLiteral("./x.JPEG")}));

    command =
        converter.BuildCommand(root + QStringLiteral("/out/-a.tif"), root + QStringLiteral("/out/b.tif"));
    EXPECT_EQ(command.program, QStringLiteral("/usr/bin/tificc"));
    // The "./" keeps a name such as "-a.tif" from being read as an option. The TIFF converter gets
    // no quality argument.
    EXPECT_EQ(command.arguments,
              (QStringList{QStringLiteral("-v"), QStringLiteral("./-a.tif"), QStringLiteral("./b.tif")}));

    // From here on the program folder holds a converter of its own, which must be chosen before
    // the installed one.
    const QString fake = FakeConverter("jpgicc", "exit 0\n");
    EXPECT_EQ(
        converter.BuildCommand(root + QStringLiteral("/a.jpg"), root + QStringLiteral("/b.jpg")).program,
        fake);
    // Without a matching converter no command can be built, and the caller learns it by an
    // exception.
    EXPECT_THROW(converter.BuildCommand(root + QStringLiteral("/a.png"), root + QStringLiteral("/b.png")),
                 Exception);
}

TEST_F(ConverterFiles, ReportsWhatWentWrong)
{
    struct Case
    {
        QByteArray script;
        QString message;
    };
    // Three ways to fail: an exit code other than 0, success without a file, and success with an
    // empty file. The last script walks through its arguments to find the final one, the
    // destination, and creates it with no content.
    const Case cases[] = {
        {"echo broken >&2\nexit 3\n", QStringLiteral("ColorspaceConversion in external process exit code 3")},
        {"exit 0\n", QStringLiteral("ColorspaceConversion in external process exited without file")},
        {"for a; do last=$a; done\n: > \"$last\"\n",
         QStringLiteral("ColorspaceConversion in external process exited with file size 0")},
    };
    // Has to exist before the first run, because the log lines of all three runs are checked after
    // the loop.
    test::ScopedLog log;
    for (const Case& c : cases) {
        FakeConverter("jpgicc", c.script);
        const QString destination = m_dir.filePath(QStringLiteral("dst.jpg"));
        // A file left by an earlier round would hide that the converter wrote none.
        QFile::remove(destination);
        const TConverter converter(m_programDir.path());
        try {
            // The source is never created; the scripts do not read it, so the outcome depends on
            // them alone.
            converter.Execute(m_dir.filePath(QStringLiteral("src.jpg")), destination);
            FAIL() << c.message.toStdString();
        } catch (const ApplicationException& e) {
            // The outer message names only the place. The actual reason is found in the dump of
            // the exception, which is therefore searched as a whole.
            EXPECT_EQ(e.Message(), QStringLiteral("TImageFileColorspaceConverter.Execute"));
            EXPECT_TRUE(ExceptionDump(e).join(QLatin1Char('\n')).contains(c.message))
                << c.message.toStdString();
        }
    }
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Running color space onverter")));
    EXPECT_TRUE(log.Text().contains(QStringLiteral("Returned with exit code 3")));
    // What the converter writes to its error output must reach the log, as the exception text
    // checked above holds just the exit code.
    EXPECT_TRUE(log.Text().contains(QStringLiteral("errout:broken"))) << log.Text().toStdString();
}

/// Mean distance of two images' pixels, channel by channel.
double Distance(const QImage& a, const QImage& b)
{
    double sum = 0;
    // The size of the first image sets the loops, so the second must be at least as large.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Three channels per pixel give the divisor; a result of 8 means that a channel is off by 8 of
    // 255 steps on average.
    return sum / (a.width() * a.height() * 3.0);
}

QByteArray ReadProfile(const char* name)
{
    QFile file(QStringLiteral("/usr/share/color/icc/") + QString::fromLatin1(name));
    // A missing profile gives an empty array, which the callers check before they use it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ConverterFiles, ConvertsAnEmbeddedWideGamutProfileToSrgb)
{
    const QByteArray srgb = ReadProfile("sRGB.icc");
    const QByteArray adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(srgb.isEmpty());
    ASSERT_FALSE(adobe.isEmpty());

    // Saturated sRGB colours, re-encoded in the wide-gamut space with that profile embedded.
    QImage original(48, 32, QImage::Format_RGB32);
    // The formulas stay within a byte: red runs from 40 to 228, green from 200 down to 45, and
    // blue from 30 to at most 229.
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgb(40 + x * 4, 200 - y * 5, (x * y) % 200 + 30));
    const QString png = m_dir.filePath(QStringLiteral("original.png"));
    ASSERT_TRUE(original.save(png));

    for (const char* format : {"JPEG", "TIFF"}) {
        const QString extension = QString::fromLatin1(format) == QLatin1String("JPEG")
                                      ? QStringLiteral("jpg")
                                      : QStringLiteral("tif");
        const QString source = m_dir.filePath(QStringLiteral("wide.") + extension);
        {
            Magick::Image image;
            TMagickImageIo::Read(image, png);
            // The order of the two calls matters. The first only tags the untagged pixels as sRGB;
            // the second finds a profile present, converts the pixels to the wide space and embeds
            // the new profile.
            image.profile("ICC", Magick::Blob(srgb.constData(), srgb.size()));
            image.profile("ICC", Magick::Blob(adobe.constData(), adobe.size()));
            image.magick(format);
            // High quality keeps JPEG losses small against the colour shift that is measured.
            image.quality(98);
            TMagickImageIo::Write(image, source);
        }
        // Reads the wide-gamut file back as the reference for the state before the conversion,
        // with the same losses from its format.
        const QImage wide = TMagickImageIo::ToQImage([&] {
            Magick::Image image;
            TMagickImageIo::Read(image, source);
            return image;
        }());

        // The converter runs in the destination's folder, so that has to exist beforehand.
        QDir(m_dir.path()).mkpath(QStringLiteral("out"));
        const QString destination = m_dir.filePath(QStringLiteral("out/converted.") + extension);
        TConverter(m_programDir.path()).Execute(source, destination);
        Magick::Image converted;
        TMagickImageIo::Read(converted, destination);
        const QImage result = TMagickImageIo::ToQImage(converted);

        const double before = Distance(wide, original);
        const double after = Distance(result, original);
        // Makes sure that the source really differs from the original; otherwise the next check
        // would say nothing about the conversion.
        EXPECT_GT(before, 8.0) << format;
        // An exact match cannot be expected after rounding and compression, so the distance must
        // merely fall below half. With 10 before, it has to be under 5 after.
        EXPECT_LT(after, before / 2) << format << ": " << before << " -> " << after;
    }
}

QString Identify(const QString& format, const QString& file)
{
    QProcess identify;
    identify.start(QStringLiteral("/usr/bin/identify"), {QStringLiteral("-format"), format, file});
    // Waits without a time limit. If the program cannot be started, the output stays empty and the
    // caller's comparison fails.
    identify.waitForFinished(-1);
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}

TEST_F(ConverterFiles, ConvertedJpegKeepsTheCameraOrientationAndDate)
{
    const QByteArray adobe = ReadProfile("compatibleWithAdobeRGB1998.icc");
    ASSERT_FALSE(adobe.isEmpty());
    const QString plain = m_dir.filePath(QStringLiteral("plain.jpg"));
    {
        Magick::Image image(Magick::Geometry(64, 48), Magick::Color("orange"));
        // A single profile on an untagged image only labels the pixels and converts nothing. The
        // colour does not matter here, as the test looks at the Exif data.
        image.profile("ICC", Magick::Blob(adobe.constData(), adobe.size()));
        image.magick("JPEG");
        TMagickImageIo::Write(image, plain);
    }
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    test::TExifBuilder exif;
    exif.AddShort(test::TExifBuilder::Ifd0, 0x0112, 6);                        // orientation: turn right
    exif.AddAscii(test::TExifBuilder::ExifIfd, 0x9003, "2026:07:14 10:11:12"); // taken
    // The value suits the wide-gamut pixels of the source, but would be wrong after the conversion
    // to sRGB.
    exif.AddShort(test::TExifBuilder::ExifIfd, 0xA001, 0xFFFF);                // colour space: uncalibrated
    const QString source = m_dir.filePath(QStringLiteral("camera.jpg"));
    QFile sourceFile(source);
    ASSERT_TRUE(sourceFile.open(QIODevice::WriteOnly));
    // The Exif segment belongs right behind the JPEG's start marker, so it is inserted there and
    // not appended.
    sourceFile.write(test::InsertAfterSoi(plainFile.readAll(), exif.Segment()));
    sourceFile.close();

    const QString destination = m_dir.filePath(QStringLiteral("converted.jpg"));
    TConverter(m_programDir.path()).Execute(source, destination);
    EXPECT_EQ(Identify(QStringLiteral("%[EXIF:Orientation]"), destination), QStringLiteral("6"));
    EXPECT_EQ(Identify(QStringLiteral("%[EXIF:DateTimeOriginal]"), destination),
              QStringLiteral("2026:07:14 10:11:12"));
    // Orientation and date must survive unchanged, but the colour space has to change from
    // uncalibrated to 1, which stands for sRGB. Copying the Exif block as it is would fail here.
    EXPECT_EQ(Identify(QStringLiteral("%[EXIF:ColorSpace]"), destination), QStringLiteral("1"));
}

} // namespace
} // namespace kvr
