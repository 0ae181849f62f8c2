/*
 * Lays pictures out as a grid of square cells below a fixed header and saves each filled page as a
 * JPEG. A caller computes the geometry once and passes it to Execute, which creates a page, draws
 * one cell per file and saves when the grid is full or the list ends. The cell index restarts at 0
 * on each page, as CellX and CellY count within one page. Page and file numbers are independent:
 * the title counts the pages of this run, the file name takes the first number free in the folder.
 */
#include "business/indexprint/auftragindexprinter.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>

#include "business/image/imagethumbnailer.h"
#include "business/indexprint/formateignung.h"
#include "system/exception.h"
#include "system/imagesize.h"

namespace kvr {

namespace {

constexpr int kCdCoverCm = 12;
// Point sizes of the sheet at 96 dpi as pixels, so that the drawing does not depend on the screen.
constexpr int kTitlePixels = 53;
constexpr int kDatePixels = 16;
constexpr int kCaptionPixels = 13;

QFont SheetFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TIndexPageGeometry TIndexPageGeometry::Compute(int widthCm, int heightCm, int dpi, bool cdCover, int format)
{
    if (cdCover) {
        // The limit applies to each side by itself, so a 20 x 10 cm article becomes 12 x 10 cm,
        // not a scaled-down 20 x 10.
        widthCm = std::min(widthCm, kCdCoverCm);
        heightCm = std::min(heightCm, kCdCoverCm);
    }
    TImageSize size(widthCm, heightCm);
    size.ConvertCmToPixel(dpi);
    TIndexPageGeometry geometry;
    geometry.pageWidth = size.Height();
    geometry.pageHeight = size.Width();
    geometry.columns = TFormatEignung::Columns(format);
    geometry.rows = TFormatEignung::Rows(format);
    // Only the height gives up room for the header and margins; the columns may use the full page
    // width.
    const int usableHeight = geometry.pageHeight - HeaderHeight - 2 * Margin;
    // The tighter direction sets the cell. For a page of 1000 x 800 pixels and a 5 x 4 grid the
    // usable height is 800 - 80 - 10 = 710, so the cell is min(200, 177.5) rounded down to 177;
    // rounding up could push the grid off the page.
    geometry.cell = int(std::floor(
        std::min(double(geometry.pageWidth) / geometry.columns, double(usableHeight) / geometry.rows)));
    geometry.imageHeight = geometry.cell - CaptionHeight;
    // Spare width is split to centre the grid: with 1000 pixels and five cells of 177 it starts at
    // (1000 - 885) / 2 = 57.
    geometry.offsetX = (geometry.pageWidth - geometry.cell * geometry.columns) / 2;
    // A cell must hold a picture box and its caption.
    if (geometry.cell - CaptionHeight - 2 * Margin < 1)
        throw Exception(
            QStringLiteral("Das Format des Artikels (%1 x %2 cm) ist für einen Indexprint zu klein.")
                .arg(widthCm)
                .arg(heightCm));
    return geometry;
}

TAuftragIndexPrinter::TAuftragIndexPrinter(QString folder, int jpegQuality)
    : m_folder(std::move(folder)), m_quality(jpegQuality)
{
    // SavePage joins folder and file name directly, so a non-empty folder must end in a slash. An
    // empty one stays empty, as a slash would turn it into the root directory.
    if (!m_folder.isEmpty() && !m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QString TAuftragIndexPrinter::FreePageName(const QString& folder, const QString& name)
{
    // The number goes before the first dot, not the last: "a.b.jpg" becomes "a1.b.jpg". A name
    // without a dot gets it at the end.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString rest = dot < 0 ? QString() : name.mid(dot);
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n) + rest;
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

QImage TAuftragIndexPrinter::CreatePage(const TIndexPageGeometry& geometry, int pageNumber, int pages,
                                        const QDateTime& now)
{
    QImage page(geometry.pageWidth, geometry.pageHeight, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    painter.setFont(SheetFont(kTitlePixels, true));
    painter.drawText(QRect(QPoint(40, 0), QPoint(639, 59)), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("Index PRINT (%1/%2)").arg(pageNumber).arg(pages));
    painter.setFont(SheetFont(kDatePixels, false));
    // The QRect made of two points includes both, so the date ends at row 79 and the grid can
    // start at HeaderHeight, row 80.
    painter.drawText(QRect(QPoint(40, 60), QPoint(639, 79)), Qt::AlignLeft | Qt::AlignTop,
                     QLocale().toString(now, QLocale::ShortFormat));
    return page;
}

void TAuftragIndexPrinter::DrawCell(QImage& page, const TIndexPageGeometry& geometry, int index,
                                    const QString& fileName)
{
    const int cell = geometry.cell;
    const int margin = TIndexPageGeometry::Margin;
    const int x = geometry.CellX(index);
    const int y = geometry.CellY(index);
    const int boxWidth = cell - 2 * margin;
    const int boxHeight = geometry.imageHeight - 2 * margin;

    QImage thumb;
    int imageWidth = 0;
    int imageHeight = 0;
    TImageThumbnailer().MakeThumbFromFile(fileName, &thumb, boxWidth, boxHeight, true, Qt::white, false, true,
                                          false, imageWidth, imageHeight);
    QPainter painter(&page);
    // A null thumbnail leaves the picture box white, but the caption is still drawn. The source
    // rectangle keeps a larger thumbnail from running into the caption or the next cell.
    if (!thumb.isNull())
        painter.drawImage(QPoint(x + margin, y + margin), thumb, QRect(0, 0, boxWidth, boxHeight));

    const QString caption = QFileInfo(fileName).fileName();
    const QFont font = SheetFont(kCaptionPixels, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The picture box is cell - 22 high and starts 5 below the cell's top, so its last row is y +
    // cell - 18. The caption band begins on the next row and ends on the cell's last one.
    const QRect clip(QPoint(x + margin, y + cell - 17), QPoint(x + cell - margin - 1, y + cell - 1));
    painter.setClipRect(clip);
    const int textWidth = QFontMetrics(font).horizontalAdvance(caption);
    // A caption wider than the box starts left of it and loses both ends to the clip: with a box
    // of 100 and a text of 160, left is x - 25, so 30 pixels go on each side.
    const int left = x + margin + boxWidth / 2 - textWidth / 2;
    painter.drawText(QRect(left, clip.top(), textWidth + 1, clip.height()), Qt::AlignLeft | Qt::AlignTop,
                     caption);
}

void TAuftragIndexPrinter::SavePage(const QImage& page, const QString& name)
{
    if (!QDir(m_folder).exists() && !QDir().mkpath(m_folder))
        throw Exception(QStringLiteral("Directory %1 does not exist").arg(m_folder));
    // The free number is looked up for every page, after the previous one was committed, so pages
    // of this run do not overwrite each other.
    const QString fileName = m_folder + FreePageName(m_folder, name);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(m_quality);
    // Commit runs only after a successful write. Otherwise QSaveFile discards its temporary file
    // and no partial page appears under the final name.
    if (!writer.write(page.convertToFormat(QImage::Format_RGB888)) || !file.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, writer.errorString()));
    m_pages << fileName;
}

void TAuftragIndexPrinter::Execute(const QStringList& files, const TIndexPageGeometry& geometry,
                                   const ProgressEvent& onProgress)
{
    Guarded(QStringLiteral("TAuftragIndexPrinter.Execute"), [&] {
        // Taken once, so that all pages of a run show the same time.
        const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
        const int count = int(files.size());
        const int cells = geometry.CellsPerPage();
        // Division rounding up: 7 pictures in 6 cells give (7 + 5) / 6 = 2 pages. The geometry
        // must have at least one cell, as the count is the divisor.
        const int pages = (count + cells - 1) / cells;
        int pageNumber = 1;
        QImage page = CreatePage(geometry, pageNumber, pages, now);
        int index = 0;
        for (int i = 0; i < count; ++i) {
            // Leaving here drops the page being drawn, since pages reach the disk only in
            // SavePage.
            if (m_cancel != nullptr && m_cancel->load())
                throw SilentAbort(QStringLiteral("Printing aborted"));
            m_currentFile = QFileInfo(files[i]).fileName();
            // Set before the picture is drawn, so the listener learns which file is next; three
            // files report 33, 67 and 100.
            m_progress = int(std::lround((i + 1) * 100.0 / count));
            if (onProgress)
                onProgress(*this);
            DrawCell(page, geometry, index, files[i]);
            ++index;
            // The second condition saves a last page that is only partly filled.
            if (index == cells || i == count - 1) {
                SavePage(page, QStringLiteral("Index.jpg"));
                ++pageNumber;
                if (i < count - 1)
                    page = CreatePage(geometry, pageNumber, pages, now);
                index = 0;
            }
        }
    });
}

} // namespace kvr
