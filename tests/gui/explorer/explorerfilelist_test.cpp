/*
 * Drives the explorer's file list on real picture files in temporary folders. SetFolder lists the
 * files that pass the filter, sorts them and queues their thumbnails, which worker threads make
 * and the event loop delivers. Sorting by capture date fills the EXIF cache on the way. The tests
 * therefore wait for the loader first and process events afterwards before they look at
 * thumbnails. The sort state comes from commands, from the settings or from a column of the
 * details view, and the tests check how these replace each other.
 */
#include "gui/explorer/explorerfilelist.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTreeView>
#include <QUrl>

#include "gui/explorer/explorerexifcache.h"
#include "gui/explorer/explorerfilemodel.h"
#include "gui/explorer/exploreroverlayimagepreview.h"
#include "gui/explorer/explorerthumbnailloader.h"
#include "gui/explorer/pluginexplorerimagequalitypainter.h"
#include "settings/lab/systemsettings.h"
#include "support/exifjpeg.h"

namespace kvr {
namespace {

/// The extensions a lab's system settings typically list.
bool IsPicture(const QString& path)
{
    static const QStringList kinds{"jpg", "jpeg", "png", "tif", "tiff"};
    return kinds.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

/// A landscape: sky, sun and two hills, coloured by `hue`.
QImage Landscape(int width, int height, int hue)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 250));
    // fromHsv takes hues from 0 to 359, hence the remainder: a hue of 340 wraps round to 10.
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 255));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 230, 120));
    painter.drawEllipse(QPointF(width * 0.7, height * 0.3), height * 0.12, height * 0.12);
    QPainterPath far;
    far.moveTo(0, height * 0.7);
    far.cubicTo(width * 0.3, height * 0.45, width * 0.6, height * 0.8, width, height * 0.55);
    // Through both bottom corners, so that the area below the curve is filled.
    far.lineTo(width, height);
    far.lineTo(0, height);
    painter.setBrush(QColor::fromHsv((hue + 120) % 360, 140, 150));
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, height * 0.85);
    near.cubicTo(width * 0.4, height * 0.7, width * 0.7, height * 0.95, width, height * 0.8);
    near.lineTo(width, height);
    near.lineTo(0, height);
    painter.setBrush(QColor::fromHsv((hue + 100) % 360, 180, 100));
    painter.drawPath(near);
    return image;
}

// Without `captured` the picture has no EXIF data at all, and the list has to fall back on its
// last-write time.
QByteArray Jpeg(const QImage& image, const char* captured = nullptr)
{
    const QByteArray jpeg = test::EncodeJpeg(image);
    if (!captured)
        return jpeg;
    test::TExifBuilder exif;
    exif.AddAscii(test::TExifBuilder::ExifIfd, 0x9003, captured);
    return test::InsertAfterSoi(jpeg, exif.Segment());
}

void Write(const QString& path, const QByteArray& data, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
    // Written out before the time is set; data still buffered would reach the file on closing and
    // move its modification time to now.
    file.flush();
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QStringList Names(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// A day of June 2023 at noon; `day` has to be between 1 and 30.
QDateTime Day(int day)
{
    return QDateTime(QDate(2023, 6, day), QTime(12, 0));
}

/// A folder of pictures with and without capture dates beside files that are no pictures.
class ExplorerFileListTest : public ::testing::Test
{
protected:
    // The last-write days run differently from the names, so each sort order gives its own
    // sequence. Only a.jpg and c.JPG carry capture dates. The text file, the archive, the hidden
    // picture and the folder named like a picture must not be listed, which leaves five files.
    void SetUp() override
    {
        const QDir dir(m_dir.path());
        Write(dir.filePath("a.jpg"), Jpeg(Landscape(640, 480, 200), "2020:01:02 03:04:05"), Day(5));
        Write(dir.filePath("B.jpg"), Jpeg(Landscape(480, 640, 20)), Day(1));
        Write(dir.filePath("c.JPG"), Jpeg(Landscape(800, 600, 90), "2019:07:08 09:10:11"), Day(3));
        QByteArray png;
        {
            // The inner block ends the buffer's life before its bytes are used.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            Landscape(300, 200, 300).save(&buffer, "PNG");
        }
        Write(dir.filePath("d.png"), png, Day(4));
        QByteArray tiff;
        {
            QBuffer buffer(&tiff);
            buffer.open(QIODevice::WriteOnly);
            Landscape(32, 24, 0).save(&buffer, "TIFF");
        }
        // The result is empty if Qt has no plugin that writes TIFF; stopping here shows the cause
        // at once.
        ASSERT_FALSE(tiff.isEmpty());
        Write(dir.filePath("e.tif"), tiff, Day(2));
        Write(dir.filePath("notes.txt"), "no picture", Day(6));
        Write(dir.filePath("archive.zip"), "PK", Day(6));
        Write(dir.filePath(".hidden.jpg"), Jpeg(Landscape(64, 64, 0)), Day(6));
        dir.mkdir("sub.jpg");
        m_list.SetFileFilter(&IsPicture);
    }

    QString Path(const char* name) const { return QDir(m_dir.path()).filePath(QString::fromLatin1(name)); }

    /// Lets the workers finish while the GUI thread is blocked, then delivers their results.
    void FinishThumbnails()
    {
        // Waiting alone is not enough: the finished results sit in the event queue until events
        // are processed.
        m_list.Loader().WaitForDone();
        QCoreApplication::processEvents();
    }

    // Declared before the list and so destroyed after it; the folder still exists while the list
    // shuts down.
    QTemporaryDir m_dir;
    TExplorerFileList m_list;
};

TEST_F(ExplorerFileListTest, ListsOnlyThePicturesOfTheFolderInEachSortOrder)
{
    int loaded = 0;
    m_list.SetOnFolderLoaded([&loaded] { ++loaded; });
    m_list.SetFolder(m_dir.path());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(m_list.Folder(), m_dir.path());
    // Ordinal order, so the capital B comes before the small a.
    EXPECT_EQ(Names(m_list.Files()), (QStringList{"B.jpg", "a.jpg", "c.JPG", "d.png", "e.tif"}));

    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::FileDate, true), TExplorerSortDirection::Ascending);
    // The days 1, 2, 3, 4 and 5 set by SetUp, in that order.
    EXPECT_EQ(Names(m_list.Files()), (QStringList{"B.jpg", "e.tif", "c.JPG", "d.png", "a.jpg"}));
    // The capture date where there is one, else the last-write time.
    m_list.SetSortOrder(TExplorerSorting::ExifCaptureDate, true);
    // c.JPG was captured in 2019 and a.jpg in 2020. The other three have only their days 1, 2 and
    // 4 of June 2023 and follow.
    EXPECT_EQ(Names(m_list.Files()), (QStringList{"c.JPG", "a.jpg", "B.jpg", "e.tif", "d.png"}));
    // The files without a capture date are cached too, so sorting again need not read them.
    EXPECT_EQ(m_list.ExifCache().Count(), 5);
    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::ExifCaptureDate, true),
              TExplorerSortDirection::Descending);
    // The exact reverse, as the direction applies to the whole comparison.
    EXPECT_EQ(Names(m_list.Files()), (QStringList{"d.png", "e.tif", "B.jpg", "a.jpg", "c.JPG"}));

    // Another order comes with the direction last used for it; the active one flips.
    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::FileName, true), TExplorerSortDirection::Ascending);
    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::FileName, true), TExplorerSortDirection::Descending);
    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::ExifCaptureDate, true),
              TExplorerSortDirection::Descending);
    // Without toggling (the menu) the current direction stays.
    EXPECT_EQ(m_list.SetSortOrder(TExplorerSorting::FileDate, false), TExplorerSortDirection::Descending);
    EXPECT_EQ(Names(m_list.Files()), (QStringList{"a.jpg", "d.png", "c.JPG", "e.tif", "B.jpg"}));
}

TEST_F(ExplorerFileListTest, ADetailsColumnSortHoldsUntilASortCommandClearsIt)
{
    m_list.SetFolder(m_dir.path());
    m_list.SetDisplay(TExplorerDisplay::Details);
    QHeaderView& header = *m_list.DetailsView().header();
    // Sorting by size, largest first, puts the 800x600 picture c.JPG at the top.
    header.setSortIndicator(TExplorerFileModel::ColumnSize, Qt::DescendingOrder);
    EXPECT_TRUE(m_list.HasSortColumn());
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("c.JPG"));
    // Listing the folder again must not fall back to the sort order from the commands.
    m_list.Rebuild();
    EXPECT_TRUE(m_list.HasSortColumn());
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("c.JPG"));

    m_list.SetSortOrder(TExplorerSorting::FileName, false);
    EXPECT_FALSE(m_list.HasSortColumn());
    // Section -1 means that no column shows a sort arrow.
    EXPECT_EQ(header.sortIndicatorSection(), -1);
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("B.jpg"));
}

TEST_F(ExplorerFileListTest, ExplorerSettingsTakeSortAndViewChangedTogether)
{
    // The folder is loaded before the settings, so the calls below work on a list that is already
    // filled.
    m_list.SetFolder(m_dir.path());
    TPluginsUserSettingsExplorer settings;
    settings.Sorting = TExplorerSorting::FileName;
    settings.Display = TExplorerDisplay::ThumbsMedium;
    const QStringList skin{"thumb.large.width=160", "thumb.large.height=120", "thumb.large.previewWidth=400",
                           "thumb.large.previewHeight=300"};
    // These settings match the state the list starts with, so nothing is applied and the result is
    // false.
    EXPECT_FALSE(m_list.ApplyExplorerSettings(settings, skin));

    settings.Sorting = TExplorerSorting::FileDate;
    settings.SortDirection = TExplorerSortDirection::Descending;
    settings.Display = TExplorerDisplay::ThumbsLarge;
    settings.PreviewOnHover = true;
    // Written after the folder was listed, so it can only turn up through a new listing. Day 9 is
    // the latest, which puts it first in descending date order.
    Write(Path("f.jpg"), Jpeg(Landscape(64, 48, 10)), Day(9));
    EXPECT_TRUE(m_list.ApplyExplorerSettings(settings, skin));
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("f.jpg")) << "the folder is listed again";
    // Taken away again so that the checks below see the five files from SetUp.
    QFile::remove(Path("f.jpg"));
    m_list.Rebuild();
    EXPECT_EQ(m_list.Display(), TExplorerDisplay::ThumbsLarge);
    // The size comes from the skin's entries for large thumbnails.
    EXPECT_EQ(m_list.ThumbnailView().iconSize(), QSize(160, 120));
    EXPECT_EQ(m_list.Preview().PreviewWidth(), 400);
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("a.jpg"));
    // Entry 1 holds the direction of FileDate, which the settings set to descending.
    EXPECT_EQ(m_list.SortDirections()[1], TExplorerSortDirection::Descending);
    // The same settings a second time change nothing.
    EXPECT_FALSE(m_list.ApplyExplorerSettings(settings, skin));

    // Only the view: the sort state stays as it was.
    settings.Display = TExplorerDisplay::Details;
    EXPECT_TRUE(m_list.ApplyExplorerSettings(settings, skin));
    EXPECT_EQ(Names(m_list.Files()).first(), QStringLiteral("a.jpg"));
    // A display command keeps the skin's sizes.
    m_list.SetDisplay(TExplorerDisplay::ThumbsLarge);
    EXPECT_EQ(m_list.ThumbnailView().iconSize(), QSize(160, 120));
}

TEST_F(ExplorerFileListTest, ThumbnailsAreMadeOffTheGuiThreadAndArriveThroughTheEventLoop)
{
    QStringList ready;
    QObject::connect(&m_list.Loader(), &TExplorerThumbnailLoader::Ready,
                     [&ready](const QString& path) { ready << path; });
    m_list.SetFolder(m_dir.path());
    const QString photo = Path("a.jpg");
    // The first request returns an empty image straight away instead of waiting for the picture to
    // be decoded.
    EXPECT_TRUE(m_list.Thumbnail(photo).isNull());
    // The GUI thread waits here; the work is done by the pool meanwhile, the results wait for the loop.
    m_list.Loader().WaitForDone();
    // All work is finished, yet no signal has arrived, because delivery needs the event loop of
    // this thread.
    EXPECT_EQ(ready.count(), 0);
    EXPECT_TRUE(m_list.Thumbnail(photo).isNull());
    QCoreApplication::processEvents();
    // Only one thumbnail was asked for by name, but all five come: loading the folder queues every
    // listed file.
    EXPECT_EQ(ready.count(), 5);
    const QImage thumbnail = m_list.Thumbnail(photo);
    ASSERT_FALSE(thumbnail.isNull());
    // Scaled to 70 wide, 480 * 70 / 640 is 52.5 and becomes 52.
    EXPECT_EQ(thumbnail.size(), QSize(70, 52));
    // Row 1, because B.jpg sorts before a.jpg. The model gives the size of the picture itself, not
    // of its thumbnail.
    const QModelIndex index = m_list.ThumbnailView().model()->index(1, 0);
    EXPECT_EQ(index.data(TExplorerFileModel::PathRole).toString(), photo);
    EXPECT_EQ(index.data(TExplorerFileModel::ImageSizeRole).toSize(), QSize(640, 480));
    for (const char* other : {"B.jpg", "c.JPG", "d.png", "e.tif"})
        EXPECT_FALSE(m_list.Thumbnail(Path(other)).isNull()) << other;
    EXPECT_TRUE(m_list.Thumbnail(Path("notes.txt")).isNull());
}

// No events run between the two SetFolder calls, so nothing of the first folder has been delivered
// when the second one replaces it. Results that its workers still finish must not be reported.
TEST_F(ExplorerFileListTest, AnotherFolderDropsTheThumbnailsStillToBeMade)
{
    QTemporaryDir other;
    Write(QDir(other.path()).filePath("x.jpg"), Jpeg(Landscape(320, 240, 60)), Day(1));
    QStringList ready;
    QObject::connect(&m_list.Loader(), &TExplorerThumbnailLoader::Ready,
                     [&ready](const QString& path) { ready << path; });
    m_list.SetFolder(m_dir.path());
    m_list.SetFolder(other.path());
    FinishThumbnails();
    // An assertion, because the next line reads the first element.
    ASSERT_EQ(ready.count(), 1);
    EXPECT_EQ(ready.at(0), QDir(other.path()).filePath("x.jpg"));
    EXPECT_EQ(m_list.Loader().Pending(), 0);
}

TEST_F(ExplorerFileListTest, SelectionDoubleClickAndDragOutAsUrls)
{
    m_list.SetFolder(m_dir.path());
    int changes = 0;
    QString activated;
    m_list.SetOnSelectionChanged([&changes] { ++changes; });
    m_list.SetOnFileActivated([&activated](const QString& path) { activated = path; });
    m_list.SelectFiles({Path("d.png"), Path("a.jpg"), Path("notes.txt")});
    // The selection comes back in list order, not in the order given, and notes.txt is skipped
    // because it is not listed.
    EXPECT_EQ(Names(m_list.SelectedFiles()), (QStringList{"a.jpg", "d.png"}));
    // Only that a change is reported counts here; one selection may notify more than once.
    EXPECT_GT(changes, 0);
    m_list.SelectAll();
    EXPECT_EQ(m_list.SelectedFiles(), m_list.Files());

    QListView& view = m_list.ThumbnailView();
    m_list.SelectFiles({Path("c.JPG")});
    // SelectFiles also moves the current index, so the signal a double-click would send carries
    // c.JPG.
    Q_EMIT view.doubleClicked(view.currentIndex());
    EXPECT_EQ(activated, Path("c.JPG"));

    // Typing a letter jumps to the next name that begins with it.
    view.keyboardSearch(QStringLiteral("d"));
    EXPECT_EQ(view.currentIndex().data(TExplorerFileModel::PathRole).toString(), Path("d.png"));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &del);
    // The view consumes the Delete key, so it does not travel on to a parent, and the file stays
    // on disk.
    EXPECT_TRUE(del.isAccepted());
    EXPECT_TRUE(QFileInfo::exists(Path("d.png")));

    // The caller owns the returned data, hence the unique_ptr. Row 0 is B.jpg.
    const std::unique_ptr<QMimeData> mime(view.model()->mimeData({view.model()->index(0, 0)}));
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat("text/uri-list"));
    EXPECT_EQ(mime->urls(), QList<QUrl>{QUrl::fromLocalFile(Path("B.jpg"))});
    // Files can be dragged out of both views but not dropped into them.
    EXPECT_FALSE(view.acceptDrops());
    EXPECT_FALSE(m_list.DetailsView().acceptDrops());
}

/// What the customer sees: a folder of photos as medium thumbnails, two of them in the order, one
/// reaching a quality step.
TEST(ExplorerScreenshotTest, AFolderOfPhotosAsThumbnails)
{
    QTemporaryDir dir;
    QTemporaryDir program;
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::white);
    // The temporary painter ends with this statement, so the icon is complete before it is saved.
    QPainter(&icon).fillRect(3, 3, 10, 10, QColor(230, 160, 0));
    ASSERT_TRUE(icon.save(QDir(program.path()).filePath("quality_low.bmp")));
    const char* names[] = {"Strand.jpg",          "Berge_01.jpg",      "Berge_02.jpg",
                           "Sonnenuntergang.jpg", "Familie.jpg",       "Hochzeit.jpg",
                           "IMG_4711.JPG",        "IMG_4712.JPG",      "Geburtstag.jpg",
                           "Garten.jpg",          "Urlaub_Ostsee.jpg", "Wanderung_im_Schwarzwald.jpg"};
    int hue = 0;
    for (const char* name : names) {
        // True for the hues 60, 180 and 300, which makes three of the twelve photos upright. The
        // hue ends at 330, within the range fromHsv accepts.
        const bool portrait = hue % 120 == 60;
        Write(QDir(dir.path()).filePath(name),
              Jpeg(Landscape(portrait ? 600 : 900, portrait ? 900 : 600, hue)), Day(1 + hue / 30));
        hue += 30;
    }
    // 200 * 150 is 30,000 pixels, below the limit of 100,000 in the rule further down; the other
    // photos have 540,000.
    Write(QDir(dir.path()).filePath("klein.jpg"), Jpeg(Landscape(200, 150, 45)), Day(20));
    Write(QDir(dir.path()).filePath("liesmich.txt"), "text", Day(20));

    // The rule hands out a pointer to this object, so it is declared before the list and outlives
    // it.
    TSystemSettingsImageQuality low;
    low.Filename = QStringLiteral("quality_low.bmp");
    TExplorerFileList list;
    // The painter gets the folder where quality_low.bmp was saved, as the settings name the icon
    // without a path.
    list.QualityPainter() = TPluginExplorerImageQualityPainter(program.path());
    list.SetFileFilter(&IsPicture);
    list.SetImageQualityRule(
        [&low](int width, int height) { return width * height < 100000 ? &low : nullptr; });
    const QString inOrder1 = QDir(dir.path()).filePath("Familie.jpg");
    const QString inOrder2 = QDir(dir.path()).filePath("klein.jpg");
    list.SetInOrderPredicate([&](const QString& path) { return path == inOrder1 || path == inOrder2; });
    TPluginsUserSettingsExplorer settings;
    list.ApplyExplorerSettings(settings, {"thumb.medium.width=120", "thumb.medium.height=100"});
    list.resize(720, 470);
    list.show();
    // The filter, the quality rule, the order check and the sizes are all in place before the
    // folder is loaded.
    list.SetFolder(dir.path());
    list.SelectFiles({QDir(dir.path()).filePath("Hochzeit.jpg")});
    list.Loader().WaitForDone();
    QCoreApplication::processEvents();
    // Twelve photos and klein.jpg; the text file is filtered out.
    EXPECT_EQ(list.Files().size(), 13);
    for (const QString& path : list.Files())
        EXPECT_FALSE(list.Thumbnail(path).isNull()) << path.toStdString();

    const QString screenshots = QStringLiteral(KVR_BINARY_DIR "/screenshots/");
    // Saving a picture does not create missing folders.
    QDir().mkpath(screenshots);
    EXPECT_TRUE(list.grab().save(screenshots + QStringLiteral("explorer.png")));
    // Shows the same folder and selection in the other view, for the second picture.
    list.SetDisplay(TExplorerDisplay::Details);
    EXPECT_TRUE(list.grab().save(screenshots + QStringLiteral("explorer_details.png")));
}

} // namespace
} // namespace kvr
