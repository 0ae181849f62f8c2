#include "business/cart/auftragpositionfileimporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "business/cart/imagecolorspaceconversion.h"
#include "business/order/auftrag.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "support/scopedlog.h"
#include "support/smalldisk.h"
#include "system/exception.h"

namespace kvr {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A conversion that writes a marker instead of converting, or fails.
class FakeConversion : public TImageColorspaceConversion
{
public:
    explicit FakeConversion(bool fails) : m_fails(fails) {}
    bool IsAvailable(const QString&) const override { return true; }
    void Execute(const QString&, const QString& target) const override
    {
        ++calls;
        if (m_fails)
            throw Exception(QStringLiteral("converter broke"));
        QFile out(target);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("converted");
    }
    mutable int calls = 0;

private:
    bool m_fails;
};

class AuftragPositionFileImporterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(source.isValid());
        ASSERT_TRUE(work.isValid());
        temp = work.filePath(QStringLiteral("temp")) + QLatin1Char('/');
    }

    /// A real JPEG in the customer's folder, read-only like a file from a disc.
    QString MakeJpeg(const QString& name, QColor colour, bool readOnly = true)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = source.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG"));
        if (readOnly)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        return path;
    }

    TAuftragPositionBild& AddPosition(const QString& name)
    {
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetDirectory(source.path() + QLatin1Char('/'));
        position->SetFilename(name);
        position->SetFilenameOriginal(source.filePath(name));
        return auftrag.Positionen().Add(std::move(position));
    }

    test::ScopedLog log;
    QTemporaryDir source;
    QTemporaryDir work;
    QString temp;
    TAuftrag auftrag;
    TAuftragFilenameNummernkreis counter;
};

TEST_F(AuftragPositionFileImporterTest, CopiesPendingFilesIntoTheTempFolderAndLeavesTheSourcesAlone)
{
    const QString a = MakeJpeg(QStringLiteral("a.jpg"), Qt::red);
    const QString b = MakeJpeg(QStringLiteral("b b.jpg"), Qt::blue);
    const QByteArray aBytes = ReadAll(a);
    const QByteArray bBytes = ReadAll(b);
    const QDateTime aTime = QFileInfo(a).lastModified();
    TAuftragPositionBild& first = AddPosition(QStringLiteral("a.jpg"));
    TAuftragPositionBild& done = AddPosition(QStringLiteral("old.jpg"));
    done.SetFileState(TAuftragPositionFileState::fsCopied);
    TAuftragPositionBild& second = AddPosition(QStringLiteral("b b.jpg"));
    counter.SetValue(4);

    std::vector<int> progress;
    QStringList current;
    TAuftragPositionFileImporter importer(temp);
    importer.SetOnProgress([&](TAuftragPositionFileImporter& sender) {
        progress.push_back(sender.Progress());
        current << sender.CurrentFile();
    });
    EXPECT_EQ(TAuftragPositionFileImporter::CountPendingImages(auftrag), 2);
    importer.Import(auftrag, counter);

    EXPECT_TRUE(importer.Errors().empty());
    EXPECT_EQ(first.Directory(), temp);
    EXPECT_EQ(first.Filename(), QStringLiteral("5-a.jpg"));
    EXPECT_EQ(first.FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_EQ(second.Filename(), QStringLiteral("6-b b.jpg"));
    EXPECT_EQ(done.Filename(), QStringLiteral("old.jpg"));
    EXPECT_EQ(first.FilenameOriginal(), a);
    EXPECT_EQ(ReadAll(temp + QStringLiteral("5-a.jpg")), aBytes);
    EXPECT_EQ(ReadAll(temp + QStringLiteral("6-b b.jpg")), bBytes);
    // The copy is the program's own and writable, the customer's file is as it was.
    EXPECT_TRUE(QFile::permissions(temp + QStringLiteral("5-a.jpg")) & QFileDevice::WriteOwner);
    EXPECT_EQ(ReadAll(a), aBytes);
    EXPECT_EQ(ReadAll(b), bBytes);
    EXPECT_EQ(QFileInfo(a).lastModified(), aTime);
    EXPECT_FALSE(QFile::permissions(a) & QFileDevice::WriteOwner);
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(current, (QStringList{"a.jpg", "a.jpg", "b b.jpg"}));
    EXPECT_EQ(TAuftragPositionFileImporter::CountPendingImages(auftrag), 0);
}

TEST_F(AuftragPositionFileImporterTest, AMissingSourceIsRecordedAndItsPositionStaysPending)
{
    MakeJpeg(QStringLiteral("here.jpg"), Qt::green);
    TAuftragPositionBild& gone = AddPosition(QStringLiteral("gone.jpg"));
    TAuftragPositionBild& here = AddPosition(QStringLiteral("here.jpg"));
    TAuftragPositionFileImporter importer(temp);
    importer.Import(auftrag, counter);

    ASSERT_EQ(importer.Errors().size(), 1u);
    EXPECT_EQ(importer.Errors()[0].code, TAuftragPositionFileImportError::SourceMissing);
    EXPECT_EQ(importer.Errors()[0].fileName, source.filePath(QStringLiteral("gone.jpg")));
    EXPECT_EQ(gone.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_EQ(here.FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_EQ(here.Filename(), QStringLiteral("1-here.jpg"));
}

TEST_F(AuftragPositionFileImporterTest, AFailedCopyKeepsThePositionOnTheCustomersFileAndGivesTheReason)
{
    test::TSmallDisk disk;
    if (!disk.IsMounted())
        GTEST_SKIP() << disk.Reason().toStdString();
    QImage big(600, 600, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb((x * 7 + y) % 256, (x * y) % 256, (y * 13) % 256));
    ASSERT_TRUE(big.save(source.filePath(QStringLiteral("big.png")), "PNG"));
    const QByteArray bytes = ReadAll(source.filePath(QStringLiteral("big.png")));
    ASSERT_GT(bytes.size(), 64 * 1024);
    TAuftragPositionBild& position = AddPosition(QStringLiteral("big.png"));

    TAuftragPositionFileImporter importer(disk.FilePath(QStringLiteral("temp")));
    importer.Import(auftrag, counter);

    ASSERT_EQ(importer.Errors().size(), 1u);
    const TAuftragPositionFileImportError& error = importer.Errors()[0];
    EXPECT_EQ(error.code, TAuftragPositionFileImportError::CopyFailed);
    EXPECT_EQ(error.fileName, source.filePath(QStringLiteral("big.png")));
    EXPECT_TRUE(error.reason.contains(QStringLiteral("No space left on device")))
        << error.reason.toStdString();
    EXPECT_EQ(position.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_EQ(position.GetFullFileName(), source.filePath(QStringLiteral("big.png")));
    EXPECT_EQ(ReadAll(source.filePath(QStringLiteral("big.png"))), bytes);
    // No half copy is left behind.
    EXPECT_TRUE(QDir(disk.FilePath(QStringLiteral("temp"))).entryList(QDir::Files).isEmpty());
}

TEST_F(AuftragPositionFileImporterTest, AdobeRgbFilesAreConvertedOnlyWhenTheConversionIsActive)
{
    struct Case
    {
        bool active;
        bool fails;
        QByteArray expected;
        bool adobeRgbAfter;
    };
    const QString path = MakeJpeg(QStringLiteral("adobe.jpg"), Qt::yellow);
    const QByteArray original = ReadAll(path);
    for (const Case& c : {Case{true, false, "converted", false}, Case{false, false, original, true},
                          Case{true, true, original, false}}) {
        auftrag.Positionen().Clear();
        TAuftragPositionBild& position = AddPosition(QStringLiteral("adobe.jpg"));
        position.SetAdobeRgb(true);
        FakeConversion conversion(c.fails);
        TAuftragPositionFileImporter importer(temp);
        importer.SetColorspaceConversion(&conversion, c.active);
        importer.Import(auftrag, counter);
        EXPECT_TRUE(importer.Errors().empty());
        EXPECT_EQ(ReadAll(position.GetFullFileName()), c.expected) << c.active << c.fails;
        EXPECT_EQ(position.AdobeRgb(), c.adobeRgbAfter);
        EXPECT_EQ(conversion.calls, c.active ? 1 : 0);
    }
    EXPECT_TRUE(log.Text().contains(
        QStringLiteral("CopyAndChangeColorspace: error in colorspacer, using copy instead")));
    EXPECT_EQ(ReadAll(path), original);
}

TEST_F(AuftragPositionFileImporterTest, DiscFilesAreCopiedUnderTheirPlainNameAndAFailedOneIsNotMarkedCopied)
{
    MakeJpeg(QStringLiteral("pending.jpg"), Qt::red);
    AddPosition(QStringLiteral("pending.jpg"));
    QFile extra(source.filePath(QStringLiteral("extra.pdf")));
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.write("pdf bytes");
    extra.close();
    auto good = std::make_unique<TAuftragPositionCdFile>();
    good->SetDirectory(source.path());
    good->SetFilename(QStringLiteral("extra.pdf"));
    TAuftragPositionCdFile& copied = auftrag.Positionen().Add(std::move(good));
    auto bad = std::make_unique<TAuftragPositionCdFile>();
    bad->SetDirectory(source.path());
    bad->SetFilename(QStringLiteral("missing.pdf"));
    TAuftragPositionCdFile& missing = auftrag.Positionen().Add(std::move(bad));

    TAuftragPositionFileImporter importer(temp);
    importer.Import(auftrag, counter);

    EXPECT_TRUE(copied.Copied());
    EXPECT_EQ(copied.Filename(), QStringLiteral("2-extra.pdf"));
    EXPECT_EQ(ReadAll(temp + QStringLiteral("2-extra.pdf")), QByteArray("pdf bytes"));
    EXPECT_FALSE(missing.Copied());
    EXPECT_EQ(missing.Filename(), QStringLiteral("missing.pdf"));
    ASSERT_EQ(importer.Errors().size(), 1u);
    EXPECT_EQ(importer.Errors()[0].fileName, source.filePath(QStringLiteral("missing.pdf")));
}

TEST_F(AuftragPositionFileImporterTest, ACancelKeepsTheCopiesMadeAndLeavesNoHalfCopiedFile)
{
    MakeJpeg(QStringLiteral("a.jpg"), Qt::red);
    MakeJpeg(QStringLiteral("b.jpg"), Qt::green);
    MakeJpeg(QStringLiteral("c.jpg"), Qt::blue);
    TAuftragPositionBild& a = AddPosition(QStringLiteral("a.jpg"));
    TAuftragPositionBild& b = AddPosition(QStringLiteral("b.jpg"));
    TAuftragPositionBild& c = AddPosition(QStringLiteral("c.jpg"));

    // The cancel arrives while the second file is about to be copied.
    std::atomic_bool cancel{false};
    TAuftragPositionFileImporter importer(temp);
    importer.SetCancel(&cancel);
    importer.SetOnProgress([&](TAuftragPositionFileImporter& sender) {
        if (sender.CurrentFile() == QStringLiteral("b.jpg"))
            cancel = true;
    });
    EXPECT_THROW(importer.Import(auftrag, counter), SilentAbort);

    EXPECT_EQ(a.FileState(), TAuftragPositionFileState::fsCopied);
    EXPECT_EQ(ReadAll(a.GetFullFileName()), ReadAll(source.filePath(QStringLiteral("a.jpg"))));
    EXPECT_EQ(b.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_EQ(b.Directory(), source.path() + QLatin1Char('/'));
    EXPECT_EQ(c.FileState(), TAuftragPositionFileState::fsExternal);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("1-a.jpg")});
}

} // namespace
} // namespace kvr
