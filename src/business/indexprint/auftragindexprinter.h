#pragma once

// Index sheets: the pictures of a list drawn as a grid of thumbnails on JPEG pages.

#include <atomic>
#include <functional>

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

namespace kvr {

/// The measures of one index sheet in pixels: the page, its grid and where the grid starts.
struct TIndexPageGeometry
{
    static constexpr int Margin = 5;
    static constexpr int HeaderHeight = 80;
    static constexpr int CaptionHeight = 12;

    int pageWidth = 0;
    int pageHeight = 0;
    int columns = 0;
    int rows = 0;
    /// The side of a square cell.
    int cell = 0;
    /// The height the picture takes in a cell; the caption is below it.
    int imageHeight = 0;
    int offsetX = 0;

    /// The page of an article of `widthCm` x `heightCm` at `dpi`, landscape for a portrait article
    /// (the sides are exchanged), each side limited to 12 cm for a disc cover. Raises when the grid
    /// leaves no room for a picture.
    static TIndexPageGeometry Compute(int widthCm, int heightCm, int dpi, bool cdCover, int format);
    /// The top left corner of cell `index` counted on its page.
    int CellX(int index) const { return (index % columns) * cell + offsetX; }
    int CellY(int index) const { return (index / columns) * cell + HeaderHeight; }
    int CellsPerPage() const { return columns * rows; }
};

/// Draws index sheets of image files with a numbered title, the date and each file's name under its
/// thumbnail, and writes them as "Index<n>.jpg" into a folder, taking the first free number. Runs on any
/// thread; a cancel between two pictures ends it without a half-written page.
class TAuftragIndexPrinter
{
public:
    using ProgressEvent = std::function<void(const TAuftragIndexPrinter& sender)>;

    /// Pages go to `folder` as JPEG files of `jpegQuality`.
    TAuftragIndexPrinter(QString folder, int jpegQuality);

    /// The date and time the pages show; the moment of Execute unless set.
    void SetNow(const QDateTime& now) { m_now = now; }
    /// Checked before each picture; not owned, may be null.
    void SetCancel(const std::atomic_bool* cancel) { m_cancel = cancel; }

    /// Draws `files` in list order on pages of `geometry`. Raises the silent abort "Printing aborted"
    /// when cancelled; the pages already written stay listed.
    void Execute(const QStringList& files, const TIndexPageGeometry& geometry,
                 const ProgressEvent& onProgress);

    /// The full paths of the pages written, in order.
    const QStringList& Pages() const { return m_pages; }
    const QString& CurrentFile() const { return m_currentFile; }
    int Progress() const { return m_progress; }

    /// `name` with its first "." preceded by the smallest number from 1 whose file is not in `folder`.
    static QString FreePageName(const QString& folder, const QString& name);
    /// A white page with the title "Index PRINT (<page>/<pages>)" and `now` below it.
    static QImage CreatePage(const TIndexPageGeometry& geometry, int pageNumber, int pages,
                             const QDateTime& now);
    /// Draws `fileName`'s thumbnail and name into cell `index` of `page`.
    static void DrawCell(QImage& page, const TIndexPageGeometry& geometry, int index,
                         const QString& fileName);

private:
    void SavePage(const QImage& page, const QString& name);

    QString m_folder;
    int m_quality;
    QDateTime m_now;
    const std::atomic_bool* m_cancel = nullptr;
    QStringList m_pages;
    QString m_currentFile;
    int m_progress = 0;
};

} // namespace kvr
