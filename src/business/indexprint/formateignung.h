#pragma once

// The grid formats of an index sheet and how well each suits a number of images.

#include <array>

namespace kvr {

/// One grid format of an index sheet measured against a number of images: the pages it needs and
/// the cells left empty on them.
struct TFormatEignung
{
    /// The grid formats in their order: 2 x 2, 3 x 2, 5 x 4, 7 x 5.
    static constexpr int FormatCount = 4;

    int format = 0;
    int count = 0;
    int pages = 0;
    int emptyCells = 0;

    static TFormatEignung For(int format, int count);
    static int Columns(int format);
    static int Rows(int format);
    /// The format with the fewest pages, then the fewest empty cells; the first of equals.
    static int SuggestFormat(int count);
};

} // namespace kvr
