#pragma once

// Turning image positions of one article into bound books of a cover and its pages.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

namespace kvr {

class TArtikel;
class TArtikelBooklet;
class TArtikelKatalog;
class TAuftrag;
class TAuftragFilenameNummernkreis;
class TAuftragPositionBild;

/// Whether a set of image positions can become books, in the order the answers are numbered.
enum class TAuftragFototaschenbuchCheckResult
{
    crReady,
    crToFewImages,
    crNoImages,
    crDifferentProductLinie,
    crDifferentArtikel,
    crDifferentAnzahl,
    crUnsupportedArtikel,
};

QString CheckResultName(TAuftragFototaschenbuchCheckResult result);

/// Checks image positions against the catalogue's booklet of their article and splits them into books:
/// one cover position that carries the book's price and one page position per image, linked to it.
/// The working copies are named "<n>-KVR_<book>_FTB_<page>" in the temp folder. In preview mode it
/// composes the same positions without files, checksums or log lines.
class TAuftragArtikelBookletComposer
{
public:
    using Positions = std::vector<std::shared_ptr<TAuftragPositionBild>>;
    using BookProgress = std::function<void(int bookIndex, int books, int percent)>;

    /// `artikelFolder` holds the cover pictures "<cover article>.jpg".
    TAuftragArtikelBookletComposer(std::shared_ptr<const TArtikelKatalog> katalog, QString tempFolder,
                                   QString artikelFolder, bool preview);
    ~TAuftragArtikelBookletComposer();

    QString ClassName() const { return QStringLiteral("TAuftragArtikelBookletComposer"); }
    void SetOnBookProgress(BookProgress event) { m_onBookProgress = std::move(event); }

    TAuftragFototaschenbuchCheckResult Check(const Positions& positions);
    /// The booklet the last successful Check found; null before.
    const TArtikelBooklet* Booklet() const { return m_booklet.get(); }

    /// Composes the books of `positions` (Check must have answered ready). Book numbers continue the
    /// order's books of the same cover article.
    void Execute(const Positions& positions, const TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter,
                 const QString& title);
    /// The positions made by Execute, covers each followed by their pages; not yet in the order.
    const std::vector<std::unique_ptr<TAuftragPositionBild>>& Generated() const { return m_generated; }
    std::vector<std::unique_ptr<TAuftragPositionBild>> TakeGenerated();

    /// The number of images of each book when `images` are split with at most `pagesMax` per book: the
    /// same share for every book, the remainder spent on the first ones, and every book but the last
    /// of an even page count unless it reached `pagesMax`.
    static std::vector<int> SplitIntoBooks(int images, int pagesMax);
    /// One more than the highest book number among the order's covers of `coverNumber`; 1 without.
    static int GetNextBookletNumber(const TAuftrag& auftrag, const QString& coverNumber);
    /// The catalogue's picture of the cover article, else the first image's file.
    QString GetCoverImageFile(const TArtikel& cover, const TAuftragPositionBild& firstImage) const;
    /// The books as "<count> x <pages> Seiten", consecutive books of equal pages grouped, joined by ",".
    static QString BooksSummary(const std::vector<std::unique_ptr<TAuftragPositionBild>>& generated);

private:
    void GenerateBookletPositionen(const TArtikel& cover, const TArtikel& page, const TAuftrag& auftrag,
                                   const Positions& images, int bookIndex, int books);
    void CopyPageFile(const QString& source, TAuftragPositionBild& position, const QString& sourceName,
                      int page, int book);
    std::int32_t NewBookId(const TAuftrag& auftrag) const;

    std::shared_ptr<const TArtikelKatalog> m_katalog;
    QString m_tempFolder;
    QString m_artikelFolder;
    bool m_preview;
    BookProgress m_onBookProgress;
    std::shared_ptr<const TArtikelBooklet> m_booklet;
    std::vector<std::unique_ptr<TAuftragPositionBild>> m_generated;
    TAuftragFilenameNummernkreis* m_counter = nullptr;
    QString m_title;
    int m_bookNumber = 0;
};

} // namespace kvr
