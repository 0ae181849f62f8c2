#pragma once

// The pixel size of JPEG, PNG and TIFF files read from their headers alone.

#include <optional>

#include <QSize>
#include <QString>

namespace kvr {

class TBoundedReader;

/// Finds an image's pixel size in the first bytes of its file without decoding it. Answers nothing for
/// other formats and for headers that are damaged or point outside the file.
class TImageHeaderReader
{
public:
    static std::optional<QSize> ReadSize(const QString& fileName);

    static std::optional<QSize> ReadJpegSize(TBoundedReader& reader);
    static std::optional<QSize> ReadPngSize(TBoundedReader& reader);
    /// Whether the file is a PNG whose chunks, up to its end chunk or the end of the file, each lie
    /// inside the file. A decoder allocates what a chunk's length claims before it reads the chunk.
    static bool PngChunksInside(TBoundedReader& reader);
    static std::optional<QSize> ReadTiffSize(TBoundedReader& reader);
};

} // namespace kvr
