// The upload image optimiser on real small JPEG files: reduction, names, JPEG 2000, the customer's
// own files, cancel and failure.
#include <optional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <Magick++.h>

#include <gtest/gtest.h>

#include "business/image/magickimageio.h"
#include "business/order/auftraguploadposition.h"
#include "business/transfer/auftragsenderimageoptimizerthread.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/settingsfixture.h"

namespace kvr {
namespace {

using Optimizer = TAuftragSenderImageOptimizerThread;

/// Writes a JPEG of `width` x `height` with a gradient, so that a reduction changes it visibly.
void WriteJpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    // ASSERT_TRUE only returns from this helper, so a failed write marks the test as failed while
    // the caller carries on with a file that is not there.
    ASSERT_TRUE(image.save(path, "JPG", 90)) << path.toStdString();
}

QSize PixelSize(const QString& path)
{
    // For a missing or unreadable file this is an invalid QSize, so a comparison fails instead of
    // crashing.
    return QImageReader(path).size();
}

QStringList Files(const QString& folder)
{
    // Sorting by name lets a test compare the whole list with an expected one; subfolders and
    // hidden files are left out.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Gives each test its own root with two folders: `temp`, the working folder named in the settings,
// and `Bilder`, which stands for the customer's own pictures. A test changes `m_settings` first
// and then builds positions and optimisers. The number counter starts afresh with each fixture,
// which the expected names such as `1-Urlaub_ae.jpg` depend on.
class ImageOptimizerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(TempDir()));
        ASSERT_TRUE(QDir().mkpath(CustomerDir()));
        // 30 dpi keeps the files tiny: a 10 x 15 cm print needs 118 x 177 pixels.
        m_settings.dpi = 30;
        m_settings.qualityFactors = {{"jpg", "90"}, {"jp2", "85"}};
        m_settings.srgbProfileFile = QStringLiteral(KVR_PROGRAM_DIR "/srgb.icm");
        m_settings.tempDir = TempDir();
        // The settings only point to the counter, so it has to outlive them; it is declared before
        // `m_settings` and therefore destroyed after it.
        m_settings.nummernkreis = &m_nummernkreis;
    }

    // The trailing slash is needed because the tests join folder and file name by plain
    // concatenation.
    QString TempDir() const { return m_root.path() + "/temp/"; }
    QString CustomerDir() const { return m_root.path() + "/Bilder/"; }

    /// A 10 x 15 cm upload position for `folder` + `name`, whose image is written with that size.
    static TAuftragUploadPosition Position(const QString& folder, const QString& name, int width, int height)
    {
        // The file really exists before the optimiser sees the position. File name and upload name
        // start out equal, so a test can tell afterwards which of them was changed.
        WriteJpeg(folder + name, width, height);
        TAuftragUploadPosition position;
        position.SetDirectory(folder);
        position.SetFilename(name);
        position.SetUploadName(name);
        position.SetBreite(10);
        position.SetHoehe(15);
        return position;
    }

    /// Runs one optimiser on its own thread to its end.
    void Run(TAuftragUploadPosition& position, bool expectError = false)
    {
        Optimizer optimizer(position, m_settings);
        optimizer.start();
        // The position and the error state are read only after the thread has ended. The limit of
        // 60 seconds turns a hanging optimiser into a failed test.
        ASSERT_TRUE(optimizer.wait(60000));
        EXPECT_EQ(optimizer.Error(), expectError) << optimizer.ErrorText().toStdString();
    }

    // Declared first and so destroyed last: the folder is removed with its content after the other
    // members are gone.
    QTemporaryDir m_root;
    TAuftragFilenameNummernkreis m_nummernkreis;
    TImageOptimizerSettings m_settings;
};

// The numbers e and g in the table are the shares to be removed from the short and the long side.
// For 4000 x 3000, e = 1 - 1181 / 3000 = 0.606 and g = 1 - 1772 / 4000 = 0.557. Taking the smaller
// share leaves both sides at or above their targets: 1772 x 1329. When the short side is already
// below its target, as for 1000 x 3000, the long side alone decides.
TEST(ImageOptimizerResize, KeepsTheAspectAndReducesByTheSmallerFactor)
{
    struct Case
    {
        int width, height;
        // No value means that the image keeps its size; a long side exactly on its target already
        // counts as small enough.
        std::optional<QSize> result;
    };
    // Targets of a 10 x 15 cm print at 300 dpi: 1181 x 1772 pixels.
    const Case cases[] = {
        {4000, 3000, QSize(1772, 1329)}, // e = 0.606, g = 0.557: reduced by g
        {3000, 4000, QSize(1329, 1772)},
        {1000, 3000, QSize(591, 1772)}, // the short side is below its target already
        {2000, 1000, QSize(1772, 886)},
        {1500, 6000, QSize(1181, 4724)}, // e = 0.213 < g = 0.705: reduced by e
        {3000, 3000, QSize(1772, 1772)}, // square counts as landscape
        {1181, 1772, std::nullopt},
        {1772, 1000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The targets are passed as short side, then long side, whichever way the image lies.
        EXPECT_EQ(Optimizer::ResizeTarget(c.width, c.height, 1181, 1772), c.result);
    }
}

TEST_F(ImageOptimizerTest, PreparesTheNextImageWhileTheCurrentOneIsSent)
{
    std::vector<TAuftragUploadPosition> positions;
    positions.push_back(Position(TempDir(), "1-a.jpg", 400, 300));
    positions.push_back(Position(TempDir(), "2-Grüße 1.jpg", 100, 300));
    positions.push_back(Position(TempDir(), "3-c.jpg", 50, 60));
    // This image needs neither a new name nor a new size, so its bytes must stay identical; saving
    // it again as JPEG would show here.
    const QByteArray untouched = test::ReadAll(TempDir() + "3-c.jpg");

    // As a sender does: the optimiser of the next file runs while the current one is transferred.
    QStringList sent;
    // The optimiser writes its results into the vector element it was given, so the vector must
    // not grow from here on.
    std::unique_ptr<Optimizer> ahead = std::make_unique<Optimizer>(positions[0], m_settings);
    ahead->start();
    for (size_t i = 0; i < positions.size(); ++i) {
        // The wait comes before any access to `positions[i]`. Once the next optimiser is started,
        // the loop still reads only element i, while the thread works on element i + 1.
        ASSERT_TRUE(ahead->wait(60000));
        ASSERT_FALSE(ahead->Error()) << ahead->ErrorText().toStdString();
        ahead.reset();
        if (i + 1 < positions.size()) {
            ahead = std::make_unique<Optimizer>(positions[i + 1], m_settings);
            ahead->start();
        }
        sent << positions[i].UploadName() + "=" + positions[i].Filename();
        EXPECT_TRUE(QFile::exists(positions[i].GetFullFileName()));
    }

    EXPECT_EQ(sent, QStringList({"1-a.jpg=1-a.jpg", "2-Gruesse_1.jpg=2-Gruesse_1.jpg", "3-c.jpg=3-c.jpg"}));
    // 400 x 300 is scaled by 177 / 400 to 177 x 132.75, rounded to 133. The next image, 100 x 300,
    // has a short side below 118 already and is scaled by 177 / 300 to 59 x 177.
    EXPECT_EQ(PixelSize(positions[0].GetFullFileName()), QSize(177, 133));
    EXPECT_EQ(PixelSize(positions[1].GetFullFileName()), QSize(59, 177));
    EXPECT_EQ(PixelSize(positions[2].GetFullFileName()), QSize(50, 60));
    EXPECT_EQ(test::ReadAll(TempDir() + "3-c.jpg"), untouched);
    for (const auto& position : positions)
        EXPECT_EQ(position.Directory(), TempDir());
}

TEST_F(ImageOptimizerTest, NeverWritesOrDeletesTheCustomersFiles)
{
    TAuftragUploadPosition reduced = Position(CustomerDir(), "Urlaub ä.jpg", 400, 300);
    TAuftragUploadPosition renamed = Position(CustomerDir(), "Strand (2).jpg", 50, 60);
    TAuftragUploadPosition plain = Position(CustomerDir(), "Berg.jpg", 50, 60);
    // Taken after all three files are written; `originals` is filled in the same order, so both
    // lists share one index.
    const QStringList before = Files(CustomerDir());
    QList<QByteArray> originals;
    for (const QString& name : before)
        originals << test::ReadAll(CustomerDir() + name);

    // The order of the runs matters: the copies take their numbers from the shared counter, so the
    // reduced image gets 1 and the renamed one 2. The plain image needs no copy and uses no
    // number.
    Run(reduced);
    Run(renamed);
    Run(plain);

    EXPECT_EQ(Files(CustomerDir()), before);
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(test::ReadAll(CustomerDir() + before[i]), originals[i]) << before[i].toStdString();

    // What had to change became a numbered copy in the temp folder.
    EXPECT_EQ(reduced.GetFullFileName(), TempDir() + "1-Urlaub_ae.jpg");
    // The number belongs only to the file in the temp folder; the upload name goes without it.
    EXPECT_EQ(reduced.UploadName(), "Urlaub_ae.jpg");
    EXPECT_EQ(PixelSize(reduced.GetFullFileName()), QSize(177, 133));
    EXPECT_EQ(renamed.GetFullFileName(), TempDir() + "2-Strand__2_.jpg");
    EXPECT_EQ(renamed.UploadName(), "Strand__2_.jpg");
    // An image that only needs another name is copied byte for byte, without being compressed
    // again.
    EXPECT_EQ(test::ReadAll(renamed.GetFullFileName()), test::ReadAll(CustomerDir() + "Strand (2).jpg"));
    EXPECT_EQ(plain.GetFullFileName(), CustomerDir() + "Berg.jpg");
    EXPECT_EQ(Files(TempDir()), QStringList({"1-Urlaub_ae.jpg", "2-Strand__2_.jpg"}));
}

TEST_F(ImageOptimizerTest, WritesAReducedCopyWithTheLabsQualityForItsExtension)
{
    struct Case
    {
        const char* name;
        // The second case shows that the entry `JPG` also serves the extension `JPEG`, regardless
        // of case. The third has no entry that fits, and 90 is used.
        QList<QPair<QString, QString>> qualityFactors;
        int quality; // as ImageMagick estimates it from the written quantisation tables
    };
    const Case cases[] = {
        {"a.jpg", {{"jpg", "35"}, {"jp2", "85"}}, 35},
        {"b.JPEG", {{"JPG", "60"}}, 60},
        {"c.jpg", {{"tif", "20"}}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings.qualityFactors = c.qualityFactors;
        TAuftragUploadPosition position = Position(TempDir(), c.name, 400, 300);
        Run(position);
        // Guards the quality check: the expected size proves that the file was written anew and is
        // not the source, which was saved at 90.
        ASSERT_EQ(PixelSize(position.GetFullFileName()), QSize(177, 133));
        // Needs the ImageMagick command line tool `identify` on the machine that runs the tests.
        const test::ProcessResult identify =
            test::RunProgram(QStringLiteral("identify"), {"-format", "%Q", position.GetFullFileName()});
        ASSERT_EQ(identify.exitCode, 0);
        EXPECT_EQ(identify.out.trimmed().toInt(), c.quality) << identify.out.toStdString();
    }
}

TEST_F(ImageOptimizerTest, LeavesLargeImagesAndSwitchedOffOptimisationAtTheirSize)
{
    // Over 13,000,000 pixels an image is only renamed.
    TAuftragUploadPosition large = Position(TempDir(), "groß.jpg", 3700, 3600);
    // 3700 x 3600 is 13,320,000 pixels, just above the limit, so the image keeps its size although
    // it is far larger than the 118 x 177 the print needs.
    Run(large);
    EXPECT_EQ(large.Filename(), "gross.jpg");
    EXPECT_EQ(large.UploadName(), "gross.jpg");
    EXPECT_EQ(PixelSize(large.GetFullFileName()), QSize(3700, 3600));

    m_settings.optimize = false;
    TAuftragUploadPosition off = Position(TempDir(), "x y.jpg", 400, 300);
    Run(off);
    EXPECT_EQ(off.Filename(), "x_y.jpg");
    EXPECT_EQ(PixelSize(off.GetFullFileName()), QSize(400, 300));
    // Even inside the temp folder the new name is given to a copy, and the file with the old name
    // stays.
    EXPECT_TRUE(QFile::exists(TempDir() + "x y.jpg"));
}

TEST_F(ImageOptimizerTest, SwitchesToJpeg2000WhenTheLabAsksForIt)
{
    m_settings.uploadJpeg2000 = true;
    // No downsizing is needed; every image of the file has a product line (there is none without one).
    TAuftragUploadPosition small = Position(TempDir(), "d.jpg", 50, 60);
    // A different upload name shows that the extension is replaced in both names separately.
    small.SetUploadName("Dia-1.jpg");
    Run(small);
    EXPECT_EQ(small.Filename(), "d.jp2");
    EXPECT_EQ(small.UploadName(), "Dia-1.jp2");
    const QByteArray written = test::ReadAll(small.GetFullFileName());
    // A JP2 file begins with a signature box: four bytes of length, then this four-character type.
    EXPECT_EQ(written.mid(4, 4), QByteArray("jP  ")) << "not a JPEG 2000 file";
    Magick::Image image;
    TMagickImageIo::Ping(image, small.GetFullFileName());
    EXPECT_EQ(image.columns(), 50u);
    EXPECT_EQ(image.rows(), 60u);

    // An image without a product line stays a JPEG.
    TAuftragUploadPosition free = Position(TempDir(), "e.jpg", 50, 60);
    // The added image is empty and so has no product line, which is enough to keep the whole file
    // a JPEG.
    free.AddPosition(std::make_shared<TAuftragPositionBild>());
    Run(free);
    EXPECT_EQ(free.Filename(), "e.jpg");
}

TEST_F(ImageOptimizerTest, ConvertsAdobeRgbImagesToSrgbWhenTheUserChoseIt)
{
    const QString adobe = QStringLiteral("/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
    const QByteArray profile = test::ReadAll(adobe);
    ASSERT_FALSE(profile.isEmpty()) << "icc-profiles-free is missing";
    TAuftragUploadPosition position = Position(TempDir(), "adobe.jpg", 400, 300);
    {
        // The block ends the life of this image before the optimiser opens the same file.
        Magick::Image image;
        TMagickImageIo::Read(image, position.GetFullFileName());
        image.profile("ICC", Magick::Blob(profile.constData(), static_cast<size_t>(profile.size())));
        image.comment("Adobe RGB (1998)");
        TMagickImageIo::Write(image, position.GetFullFileName());
    }
    const QByteArray srgb = test::ReadAll(m_settings.srgbProfileFile);
    // Without this check an empty profile file would equal the empty profile of an image that has
    // none, and the comparison below would pass.
    ASSERT_FALSE(srgb.isEmpty());

    m_settings.adobeRgbConversion = true;
    Run(position);
    Magick::Image written;
    TMagickImageIo::Read(written, position.GetFullFileName());
    const Magick::Blob embedded = written.profile("ICC");
    EXPECT_EQ(
        QByteArray(static_cast<const char*>(embedded.data()), static_cast<qsizetype>(embedded.length())),
        srgb);
}

TEST_F(ImageOptimizerTest, ReadsALandscapePrintFormatAsTheSameFormatUpright)
{
    TAuftragUploadPosition position = Position(TempDir(), "quer.jpg", 400, 300);
    position.SetBreite(15);
    position.SetHoehe(10);
    Run(position);
    // The same result as for 10 x 15 cm: the shorter print side is the target for the shorter
    // image side, however the format was entered.
    EXPECT_EQ(PixelSize(position.GetFullFileName()), QSize(177, 133));
}

TEST_F(ImageOptimizerTest, ACancelledOptimiserEndsWithoutTouchingTheFile)
{
    TAuftragUploadPosition position = Position(TempDir(), "a b.jpg", 400, 300);
    const QByteArray before = test::ReadAll(position.GetFullFileName());
    Optimizer optimizer(position, m_settings);
    // Cancelling before the start makes the result independent of timing; the request has to
    // survive `start()`.
    optimizer.Cancel();
    optimizer.start();
    ASSERT_TRUE(optimizer.wait(60000));
    // A cancel is reported as an error too, so a caller needs `Cancelled()` to tell it from a real
    // failure.
    EXPECT_TRUE(optimizer.Error());
    EXPECT_TRUE(optimizer.Cancelled());
    EXPECT_EQ(optimizer.ErrorText(), "Aborted");
    EXPECT_EQ(position.Filename(), "a b.jpg");
    EXPECT_EQ(test::ReadAll(TempDir() + "a b.jpg"), before);
    // The file would have needed both a new name and a reduction, so the unchanged folder shows
    // that the thread ended before either step.
    EXPECT_EQ(Files(TempDir()), QStringList({"a b.jpg"}));
}

TEST_F(ImageOptimizerTest, AFailureEndsTheThreadWithTheErrorText)
{
    TAuftragUploadPosition broken;
    broken.SetDirectory(TempDir());
    broken.SetFilename("broken.jpg");
    broken.SetUploadName("broken.jpg");
    broken.SetBreite(10);
    broken.SetHoehe(15);
    // The content starts with the JPEG start marker but no image data follows.
    ASSERT_TRUE(test::WriteAll(TempDir() + "broken.jpg", QByteArray("\xFF\xD8 not really a JPEG", 20)));
    Optimizer optimizer(broken, m_settings);
    optimizer.start();
    ASSERT_TRUE(optimizer.wait(60000));
    EXPECT_TRUE(optimizer.Error());
    EXPECT_FALSE(optimizer.Cancelled());
    EXPECT_FALSE(optimizer.ErrorText().isEmpty());

    // A missing file fails the same way, on the caller's thread too.
    TAuftragUploadPosition missing = broken;
    missing.SetFilename("gone.jpg");
    Optimizer direct(missing, m_settings);
    // Called directly, the work runs on this thread without `start()` or `wait()`, and the failure
    // must still come back through `Error()` instead of as an exception.
    direct.Execute();
    EXPECT_TRUE(direct.Error());
    EXPECT_TRUE(direct.ErrorText().contains("gone.jpg")) << direct.ErrorText().toStdString();
}

} // namespace
} // namespace kvr
