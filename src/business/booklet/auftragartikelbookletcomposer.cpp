/*
 * Turns a list of picture positions into photo booklets: one cover position per book and one page
 * position per picture, tied to the cover by its id. The path is Check, Execute, TakeGenerated:
 * Check finds the booklet and remembers it, Execute splits the pictures into books and collects
 * the new positions, and TakeGenerated hands them over. Execute raises without a successful Check.
 * A running book number goes into the file names, from which the next free number of an order is
 * found again. In preview mode no files, counter numbers, checksums or log entries are made.
 */
#include "business/booklet/auftragartikelbookletcomposer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <set>

#include <QDir>
#include <QFileInfo>

#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelbooklet.h"
#include "business/catalogue/artikelkatalog.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

using Result = TAuftragFototaschenbuchCheckResult;

// Page 0 is the cover: number 17, book 3, page 0 and ".jpg" give
// "17-KVR_003_FTB_00_PAGEDUMMY.jpg", page 5 gives "17-KVR_003_FTB_05.jpg". GetNextBookletNumber
// reads the book number back as the second part between underscores, so the two have to change
// together.
QString BookletFileName(int number, int book, int page, const QString& extension)
{
    return QStringLiteral("%1-KVR_%2_FTB_%3%4%5")
        .arg(number)
        .arg(book, 3, 10, QLatin1Char('0'))
        .arg(page, 2, 10, QLatin1Char('0'))
        .arg(page == 0 ? QStringLiteral("_PAGEDUMMY") : QString(), extension);
}

// The last suffix with its dot: "a.b.jpg" gives ".jpg". A name without a suffix gives an empty
// text and no stray dot.
QString DotExtension(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

} // namespace

QString CheckResultName(TAuftragFototaschenbuchCheckResult result)
{
    switch (result) {
    case Result::crReady:
        return QStringLiteral("crReady");
    case Result::crToFewImages:
        return QStringLiteral("crToFewImages");
    case Result::crNoImages:
        return QStringLiteral("crNoImages");
    case Result::crDifferentProductLinie:
        return QStringLiteral("crDifferentProductLinie");
    case Result::crDifferentArtikel:
        return QStringLiteral("crDifferentArtikel");
    case Result::crDifferentAnzahl:
        return QStringLiteral("crDifferentAnzahl");
    case Result::crUnsupportedArtikel:
        return QStringLiteral("crUnsupportedArtikel");
    }
    return QString();
}

TAuftragArtikelBookletComposer::TAuftragArtikelBookletComposer(std::shared_ptr<const TArtikelKatalog> katalog,
                                                               QString tempFolder, QString artikelFolder,
                                                               bool preview)
    : m_katalog(std::move(katalog)), m_tempFolder(std::move(tempFolder)),
      m_artikelFolder(std::move(artikelFolder)), m_preview(preview)
{
}

TAuftragArtikelBookletComposer::~TAuftragArtikelBookletComposer() = default;

TAuftragFototaschenbuchCheckResult TAuftragArtikelBookletComposer::Check(const Positions& positions)
{
    try {
        // Forgotten first, so that a Check that fails or raises also blocks Execute after an
        // earlier success.
        m_booklet.reset();
        if (positions.empty())
            return Result::crNoImages;
        const TArtikelBooklet* booklet =
            m_katalog ? m_katalog->FindBooklet(positions.front()->ArtikelNr()) : nullptr;
        if (booklet == nullptr)
            return Result::crUnsupportedArtikel;
        if (int(positions.size()) < booklet->PagesMin())
            return Result::crToFewImages;
        // Comparing neighbours is enough, since equality carries through the list. Later tests
        // overwrite the earlier result: when both the article and the product line differ, the
        // product line is reported.
        for (std::size_t i = 1; i < positions.size(); ++i) {
            const TAuftragPositionBild& before = *positions[i - 1];
            const TAuftragPositionBild& current = *positions[i];
            std::optional<Result> differs;
            if (current.ArtikelNr() != before.ArtikelNr())
                differs = Result::crDifferentArtikel;
            if (current.Anzahl() != before.Anzahl())
                differs = Result::crDifferentAnzahl;
            if (current.ProduktLinie().Id() != before.ProduktLinie().Id())
                differs = Result::crDifferentProductLinie;
            if (differs)
                return *differs;
        }
        // Shares ownership with the catalogue, so the booklet inside it stays valid for as long as
        // m_booklet points to it.
        m_booklet = std::shared_ptr<const TArtikelBooklet>(m_katalog, booklet);
        return Result::crReady;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.Check: error").arg(ClassName()), e);
    }
}

// Spreads the images over as few books as the maximum allows, closing books at an even size where
// possible. 50 images with at most 24 pages give count 3, avg 16 and compensation 2: the first
// book closes at 18 and uses up the 2, the others hold 16 each. 10 images with at most 4 pages
// give avg 3, but an odd 3 does not close, so the books become 4, 4 and 2. The last book takes
// whatever is left, odd or even.
std::vector<int> TAuftragArtikelBookletComposer::SplitIntoBooks(int images, int pagesMax)
{
    if (pagesMax < 1)
        throw Exception(QStringLiteral("A booklet needs at least one page, not %1").arg(pagesMax));
    std::vector<int> books;
    if (images <= 0)
        return books;
    const int count = (images + pagesMax - 1) / pagesMax;
    const int avg = images / count;
    int compensation = images % count;
    int chunk = 0;
    for (int i = 0; i < images; ++i) {
        // A book full to its maximum closes whatever its parity, so that no book grows beyond it.
        if (chunk >= avg && (chunk - avg >= compensation || chunk == pagesMax) &&
            (chunk % 2 == 0 || chunk == pagesMax)) {
            books.push_back(chunk);
            // Pages above the average are paid from the remainder. It turns negative when a book
            // grew further to reach an even size; later books may then close as soon as they reach
            // the average.
            compensation -= chunk - avg;
            chunk = 0;
        }
        ++chunk;
    }
    if (chunk > 0)
        books.push_back(chunk);
    return books;
}

// Looks at positions without a parent that carry the cover article. A cover named
// "17-KVR_003_FTB_00_PAGEDUMMY.jpg" yields 3, so the result is 4. Names with fewer than three
// parts or no number in second place are passed over, and an order without usable covers starts at
// 1.
int TAuftragArtikelBookletComposer::GetNextBookletNumber(const TAuftrag& auftrag, const QString& coverNumber)
{
    int highest = 0;
    for (const auto& position : auftrag.GetBildPositionen()) {
        if (position->HasParent() || position->ArtikelNr() != coverNumber)
            continue;
        const QStringList parts = position->Filename().split(QLatin1Char('_'));
        if (parts.size() < 3)
            continue;
        bool ok = false;
        const int number = parts[1].toInt(&ok);
        if (ok)
            highest = std::max(highest, number);
    }
    return highest + 1;
}

QString TAuftragArtikelBookletComposer::GetCoverImageFile(const TArtikel& cover,
                                                          const TAuftragPositionBild& firstImage) const
{
    const QString picture = QDir(m_artikelFolder).filePath(cover.Number() + QStringLiteral(".jpg"));
    // An empty folder name would make QDir look in the current directory, so it is ruled out here.
    // Without a picture of the article, the first image of the book serves as the cover.
    if (!m_artikelFolder.isEmpty() && QFileInfo(picture).isFile())
        return picture;
    return firstImage.GetFullFileName();
}

std::vector<std::unique_ptr<TAuftragPositionBild>> TAuftragArtikelBookletComposer::TakeGenerated()
{
    // Ownership passes to the caller and the member is left empty, so a second call gives nothing
    // until Execute has run again.
    return std::move(m_generated);
}

void TAuftragArtikelBookletComposer::Execute(const Positions& positions, const TAuftrag& auftrag,
                                             TAuftragFilenameNummernkreis& counter, const QString& title)
{
    try {
        if (!m_booklet)
            throw Exception(QStringLiteral("Execute needs a successful Check first"));
        const TArtikel* cover = m_katalog->FindArtikel(m_booklet->TargetArticle());
        const TArtikel* page = m_katalog->FindArtikel(m_booklet->TargetArticlePage());
        if (cover == nullptr || page == nullptr)
            throw Exception(
                QStringLiteral("The articles %1 and %2 of the booklet %3 are not in the catalogue")
                    .arg(m_booklet->TargetArticle(), m_booklet->TargetArticlePage(), m_booklet->Title()));
        m_generated.clear();
        m_counter = &counter;
        m_title = title;
        // One less than the next free number, because GenerateBookletPositionen counts up before
        // using it.
        m_bookNumber = GetNextBookletNumber(auftrag, cover->Number()) - 1;
        const int images = int(positions.size());
        // Expects the list that Check accepted, which holds at least one picture and therefore
        // gives at least one book.
        const std::vector<int> books = SplitIntoBooks(images, m_booklet->PagesMax());
        const int count = int(books.size());
        if (!m_preview)
            TLogFile::Instance().Log(
                QStringLiteral("Buecheranzahl %1, AvgImagesPerBook %2, Rundungsausgleich %3")
                    .arg(count)
                    .arg(images / count)
                    .arg(images % count),
                TLogLevel::Information);
        int first = 0;
        for (int book = 0; book < count; ++book) {
            const int pages = books[std::size_t(book)];
            if (!m_preview)
                TLogFile::Instance().Log(
                    QStringLiteral("Generating Booklet for image index %1 - %2, pages %3")
                        .arg(first)
                        .arg(first + pages)
                        .arg(pages),
                    TLogLevel::Information);
            // The start moves on by the size of each book: sizes 18, 16 and 16 start at 0, 18 and
            // 34.
            const Positions chunk(positions.begin() + first, positions.begin() + first + pages);
            GenerateBookletPositionen(*cover, *page, auftrag, chunk, book + 1, count);
            first += pages;
        }
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.Execute").arg(ClassName()), e);
    }
}

std::int32_t TAuftragArtikelBookletComposer::NewBookId(const TAuftrag& auftrag) const
{
    // Books made earlier in this run are kept in m_generated, so the ids of the order alone would
    // not be enough.
    std::set<std::int32_t> taken;
    for (const auto& position : auftrag.GetBildPositionen())
        taken.insert(position->PositionId());
    for (const auto& position : m_generated)
        taken.insert(position->PositionId());
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    std::int32_t id = std::int32_t(ticks % 0x7fffffff);
    // Two books made within one tick still need ids of their own.
    if (id == 0 || taken.count(id) != 0)
        id = std::max<std::int32_t>(*taken.rbegin(), 0) + 1;
    return id;
}

void TAuftragArtikelBookletComposer::GenerateBookletPositionen(const TArtikel& cover, const TArtikel& page,
                                                               const TAuftrag& auftrag,
                                                               const Positions& images, int bookIndex,
                                                               int books)
{
    try {
        ++m_bookNumber;
        const std::int32_t id = NewBookId(auftrag);
        // Collected apart and moved to m_generated only at the end, so that a failure halfway
        // leaves no incomplete book there. Books finished before it stay.
        std::vector<std::unique_ptr<TAuftragPositionBild>> made;

        auto coverPosition = std::make_unique<TAuftragPositionBild>();
        coverPosition->AssignArtikel(cover);
        coverPosition->SetAnzahl(images.front()->Anzahl());
        coverPosition->SetPositionId(id);
        // Counts the pages without the cover; BooksSummary groups the books by this number.
        coverPosition->SetArtikelSeitePositionCnt(int(images.size()));
        coverPosition->SetDirectory(m_tempFolder);
        coverPosition->SetFilenameOriginal(QLatin1Char('"') + m_title + QLatin1Char('"'));
        coverPosition->SetFileState(TAuftragPositionFileState::fsCopied);
        if (!m_preview) {
            CopyPageFile(GetCoverImageFile(cover, *images.front()), *coverPosition, QString(), 0,
                         m_bookNumber);
            coverPosition->CalcChecksum();
        }
        made.push_back(std::move(coverPosition));

        const int count = int(images.size());
        for (int p = 1; p <= count; ++p) {
            const TAuftragPositionBild& image = *images[std::size_t(p - 1)];
            // Reported before the page is made: four images give 0, 25, 50 and 75, so 100 is not
            // reported here.
            if (m_onBookProgress)
                m_onBookProgress(bookIndex, books, int(std::lround((p - 1) * 100.0 / count)));
            auto pagePosition = std::make_unique<TAuftragPositionBild>();
            pagePosition->AssignArtikel(page);
            pagePosition->SetAnzahl(image.Anzahl());
            // Both prices are zeroed after AssignArtikel, so that no price of the page article
            // remains on the page.
            pagePosition->SetPreis(0);
            pagePosition->SetPreisBasis(0);
            pagePosition->SetParentId(id);
            pagePosition->SetSystemPosition(true);
            pagePosition->SetDirectory(m_tempFolder);
            pagePosition->SetFileState(TAuftragPositionFileState::fsCopied);
            pagePosition->SetFilenameOriginal(image.FilenameOriginal().isEmpty()
                                                  ? QLatin1Char('"') + m_title + QLatin1Char('"')
                                                  : QString());
            if (!m_preview) {
                CopyPageFile(image.GetFullFileName(), *pagePosition, image.FilenameOriginal(), p,
                             m_bookNumber);
                pagePosition->CalcChecksum();
            }
            made.push_back(std::move(pagePosition));
        }
        for (auto& position : made)
            m_generated.push_back(std::move(position));
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("%1.GenerateBookletPositionen").arg(ClassName()), e);
    }
}

void TAuftragArtikelBookletComposer::CopyPageFile(const QString& source, TAuftragPositionBild& position,
                                                  const QString& sourceName, int page, int book)
{
    // Needs m_counter, which Execute sets before any book is made. The number is requested before
    // the folder is checked and the file copied, so a failure there comes after the request.
    const QString name = BookletFileName(m_counter->Next(), book, page, DotExtension(source));
    if (!QDir(m_tempFolder).exists() && !QDir().mkpath(m_tempFolder))
        throw Exception(QStringLiteral("Directory %1 does not exist").arg(m_tempFolder));
    TFileTools::CopyFile(source, QDir(m_tempFolder).filePath(name), true);
    position.SetFilename(name);
    position.SetDirectory(m_tempFolder);
    position.SetFilenameOriginal(sourceName.isEmpty() ? QLatin1Char('"') + m_title + QLatin1Char('"')
                                                      : QString());
}

// Adds up the quantities of neighbouring covers with the same page count; pages are skipped
// because they have a parent. Single books of 18, 16 and 16 pages give "1 x 18 Seiten,2 x 16
// Seiten", whereas 18, 16, 18 gives three groups. It needs no files, so preview positions work
// too.
QString TAuftragArtikelBookletComposer::BooksSummary(
    const std::vector<std::unique_ptr<TAuftragPositionBild>>& generated)
{
    QStringList groups;
    // Matches no real page count, so the first cover opens a group; flush then adds nothing, as
    // the quantity is still 0.
    int pages = -1;
    int quantity = 0;
    auto flush = [&] {
        if (quantity > 0)
            groups << QStringLiteral("%1 x %2 Seiten").arg(quantity).arg(pages);
    };
    for (const auto& position : generated) {
        if (position->HasParent())
            continue;
        if (position->ArtikelSeitePositionCnt() != pages) {
            flush();
            pages = position->ArtikelSeitePositionCnt();
            quantity = 0;
        }
        quantity += position->Anzahl();
    }
    flush();
    return groups.join(QLatin1Char(','));
}

} // namespace kvr
