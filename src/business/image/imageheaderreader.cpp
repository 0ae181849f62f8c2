/*
 * Reads the width and height of a JPEG, PNG or TIFF file from its header fields, without decoding
 * pixels. ReadSize picks the format from the first four bytes and passes the reader to the
 * matching parser. Each parser sets the reader's byte order before it reads a number, gives up
 * with an empty result at the first value that is missing or does not fit, and passes its sizes
 * through ValidSize. PngChunksInside is a separate check of the chunk chain that ReadSize does not
 * run.
 */
#include "business/image/imageheaderreader.h"

#include <limits>

#include <QFile>

#include "business/image/boundedreader.h"

namespace kvr {

namespace {

std::optional<QSize> ValidSize(std::uint32_t width, std::uint32_t height)
{
    constexpr std::uint32_t maxSide = std::numeric_limits<int>::max();
    // The fields are unsigned and may hold up to 32 bits, so a value such as 3000000000 would turn
    // negative as an int. A zero side also counts as no size.
    if (width == 0 || height == 0 || width > maxSide || height > maxSide)
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

bool IsStartOfFrame(std::uint8_t marker)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

std::optional<QSize> TImageHeaderReader::ReadSize(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TBoundedReader reader(file);
    const auto magic = reader.Bytes(0, 4);
    if (!magic)
        return std::nullopt;
    if (magic->startsWith("\xFF\xD8"))
        return ReadJpegSize(reader);
    if (magic->startsWith("\x89PNG"))
        return ReadPngSize(reader);
    // The length is given explicitly because the signatures contain a zero byte, at which a plain
    // C string would end.
    if (*magic == QByteArray("II*\0", 4) || *magic == QByteArray("MM\0*", 4))
        return ReadTiffSize(reader);
    return std::nullopt;
}

std::optional<QSize> TImageHeaderReader::ReadJpegSize(TBoundedReader& reader)
{
    reader.SetBigEndian(true);
    // Skips the two-byte start marker. From here on `pos` stands on the 0xFF of the next marker at
    // the top of each pass.
    qint64 pos = 2;
    while (true) {
        const auto ff = reader.Byte(pos);
        if (!ff || *ff != 0xFF)
            return std::nullopt;
        // Any number of fill bytes may stand before a marker.
        std::optional<std::uint8_t> marker = reader.Byte(++pos);
        while (marker && *marker == 0xFF)
            marker = reader.Byte(++pos);
        if (!marker)
            return std::nullopt;
        ++pos;
        // These markers stand alone with no length field, so the next marker follows directly.
        if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD7))
            continue;
        // The image's end or its compressed data begins here, and no frame header has been met
        // before it.
        if (*marker == 0xD9 || *marker == 0xDA)
            return std::nullopt;
        const auto length = reader.Word(pos);
        // The length counts its own two bytes, so less than 2 cannot be right.
        if (!length || *length < 2)
            return std::nullopt;
        if (IsStartOfFrame(*marker)) {
            // `pos` is on the length field: two bytes of length and one of sample precision come
            // first, then height at +3 and width at +5.
            const auto height = reader.Word(pos + 3);
            const auto width = reader.Word(pos + 5);
            if (!height || !width)
                return std::nullopt;
            return ValidSize(*width, *height);
        }
        // The length includes its own field, so this lands on the next marker: a segment whose
        // length field is at 4 and holds 16 is followed by a marker at 20.
        pos += *length;
    }
}

bool TImageHeaderReader::PngChunksInside(TBoundedReader& reader)
{
    reader.SetBigEndian(true);
    const auto signature = reader.Bytes(0, 8);
    if (!signature || *signature != QByteArray("\x89PNG\r\n\x1A\n", 8))
        return false;
    // Each chunk: its length, its type, its data and a checksum.
    for (qint64 pos = 8; pos < reader.Size();) {
        const auto length = reader.Long(pos);
        const auto type = reader.Bytes(pos + 4, 4);
        // The 12 bytes are length, type and checksum at four bytes each. The sum is formed in 64
        // bits so that a claimed length near the 32-bit limit cannot wrap round to a small one.
        if (!length || !type || !reader.Contains(pos, 12 + qint64(*length)))
            return false;
        // Anything after the end chunk is not looked at.
        if (*type == "IEND")
            break;
        pos += 12 + qint64(*length);
    }
    return true;
}

std::optional<QSize> TImageHeaderReader::ReadPngSize(TBoundedReader& reader)
{
    reader.SetBigEndian(true);
    const auto signature = reader.Bytes(0, 8);
    // The first chunk starts at 8 with its length, so its type is at 12 and its data at 16, which
    // begins with width and height at four bytes each.
    const auto chunkType = reader.Bytes(12, 4);
    if (!signature || *signature != QByteArray("\x89PNG\r\n\x1A\n", 8) || !chunkType || *chunkType != "IHDR")
        return std::nullopt;
    const auto width = reader.Long(16);
    const auto height = reader.Long(20);
    if (!width || !height)
        return std::nullopt;
    return ValidSize(*width, *height);
}

std::optional<QSize> TImageHeaderReader::ReadTiffSize(TBoundedReader& reader)
{
    const auto order = reader.Bytes(0, 2);
    if (!order)
        return std::nullopt;
    // Has to come before the first number is read; any order mark other than "MM" is read as
    // little-endian.
    reader.SetBigEndian(*order == "MM");
    // Offset 4 holds the position of the first directory; later directories of a multi-page file
    // are not followed.
    const auto ifd = reader.Long(4);
    if (!ifd)
        return std::nullopt;
    const auto count = reader.Word(*ifd);
    if (!count)
        return std::nullopt;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    // Entries of 12 bytes follow the two-byte count: a directory at 8 has entries at 10, 22, 34
    // and so on. The position is 64 bits wide so that a large offset does not overflow.
    for (qint64 i = 0, entry = qint64(*ifd) + 2; i < *count; ++i, entry += 12) {
        const auto tag = reader.Word(entry);
        const auto type = reader.Word(entry + 2);
        if (!tag || !type)
            return std::nullopt;
        if (*tag != 0x100 && *tag != 0x101)
            continue;
        // Width and length are one SHORT or LONG, stored in the entry itself.
        std::optional<std::uint32_t> value;
        // A SHORT fills only the first two bytes of the four-byte value field. Read as a LONG in a
        // big-endian file, 640 would come out as 640 * 65536.
        if (*type == 3) {
            if (const auto word = reader.Word(entry + 8))
                value = *word;
        } else if (*type == 4) {
            value = reader.Long(entry + 8);
        }
        (*tag == 0x100 ? width : height) = value;
    }
    // An entry of another type has left its side empty, so it ends here just like a missing entry.
    if (!width || !height)
        return std::nullopt;
    return ValidSize(*width, *height);
}

} // namespace kvr
