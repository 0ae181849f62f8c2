/*
 * Rates each grid format by the pages and empty cells a number of images would cause, and picks
 * the best. All lookups pass through Grid, which raises on an unknown format before the table is
 * indexed.
 */
#include "business/indexprint/formateignung.h"

#include "system/exception.h"

namespace kvr {

namespace {

struct TGrid
{
    int columns;
    int rows;
};

// Columns come first, then rows; the position in the table is the format number.
constexpr std::array<TGrid, TFormatEignung::FormatCount> kGrids = {{{2, 2}, {3, 2}, {5, 4}, {7, 5}}};

const TGrid& Grid(int format)
{
    if (format < 0 || format >= TFormatEignung::FormatCount)
        throw Exception(QStringLiteral("Unknown index print format %1").arg(format));
    return kGrids[std::size_t(format)];
}

} // namespace

int TFormatEignung::Columns(int format)
{
    return Grid(format).columns;
}

int TFormatEignung::Rows(int format)
{
    return Grid(format).rows;
}

TFormatEignung TFormatEignung::For(int format, int count)
{
    const int cells = Columns(format) * Rows(format);
    TFormatEignung result;
    result.format = format;
    result.count = count;
    result.pages = (count + cells - 1) / cells;
    result.emptyCells = cells * result.pages - count;
    return result;
}

int TFormatEignung::SuggestFormat(int count)
{
    TFormatEignung best = For(0, count);
    for (int format = 1; format < FormatCount; ++format) {
        const TFormatEignung candidate = For(format, count);
        // For 8 images, 2 x 2 needs two pages, while 5 x 4 and 7 x 5 need one, with 12 and 27
        // empty cells, so 5 x 4 wins. The strict comparison keeps the earlier format on a tie.
        if (candidate.pages < best.pages ||
            (candidate.pages == best.pages && candidate.emptyCells < best.emptyCells))
            best = candidate;
    }
    return best.format;
}

} // namespace kvr
