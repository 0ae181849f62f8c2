/*
 * Assembles EXIF blocks byte by byte and makes the JPEG pictures to put them in. The Add methods
 * and SetThumbnail only collect values; Tiff then computes the place of every directory, value and
 * thumbnail before it writes them, since the offsets point forward. Segment wraps that result for
 * InsertAfterSoi, which splices it into a JPEG such as EncodeJpeg returns.
 */
#include "support/exifjpeg.h"

#include <QBuffer>
#include <QColor>

namespace kvr::test {

// Byte i takes the bits at its shift: 0x1234 in two bytes becomes 12 34 in big-endian order and 34
// 12 otherwise. Higher bits that do not fit are dropped.
QByteArray TExifBuilder::Number(std::uint32_t value, int bytes) const
{
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) {
        const int shift = 8 * (m_bigEndian ? bytes - 1 - i : i);
        out[i] = static_cast<char>((value >> shift) & 0xFF);
    }
    return out;
}

// Type 3 is a 16-bit value. Entries stay in the order of the calls; Tiff does not sort them by
// tag.
void TExifBuilder::AddShort(Directory dir, std::uint16_t tag, std::uint16_t value)
{
    m_entries[dir].push_back({tag, 3, 1, Number(value, 2)});
}

void TExifBuilder::AddLong(Directory dir, std::uint16_t tag, std::uint32_t value)
{
    m_entries[dir].push_back({tag, 4, 1, Number(value, 4)});
}

// The count includes the closing NUL: "abc" counts 4 and still fits into the entry, "abcd" counts
// 5 and moves to the data area.
void TExifBuilder::AddAscii(Directory dir, std::uint16_t tag, const QByteArray& text)
{
    QByteArray data = text;
    data.append('\0');
    m_entries[dir].push_back({tag, 2, static_cast<std::uint32_t>(data.size()), data});
}

void TExifBuilder::SetThumbnail(const QByteArray& jpeg, std::uint16_t compression)
{
    m_thumbnail = jpeg;
    m_thumbnailCompression = compression;
}

QByteArray TExifBuilder::Tiff() const
{
    // Works on copies, because pointer entries are added and patched below; repeated calls
    // therefore give the same bytes.
    std::vector<Entry> dirs[3] = {m_entries[0], m_entries[1], m_entries[2]};
    const bool hasExif = !dirs[ExifIfd].empty();
    const bool hasIfd1 = !dirs[Ifd1].empty() || !m_thumbnail.isEmpty();
    // The zero only holds the place: the entry must count towards the directory size before the
    // offset is known.
    if (hasExif)
        dirs[Ifd0].push_back({34665, 4, 1, Number(0, 4)});
    if (!m_thumbnail.isEmpty()) {
        dirs[Ifd1].push_back({0x103, 3, 1, Number(m_thumbnailCompression, 2)});
        dirs[Ifd1].push_back({0x201, 4, 1, Number(0, 4)});
        dirs[Ifd1].push_back({0x202, 4, 1, Number(static_cast<std::uint32_t>(m_thumbnail.size()), 4)});
    }
    const auto dirSize = [](const std::vector<Entry>& d) {
        // Two bytes for the entry count, 12 per entry and four for the next directory's offset.
        return static_cast<std::uint32_t>(2 + 12 * d.size() + 4);
    };
    const std::uint32_t ifd0 = 8;
    const std::uint32_t exif = ifd0 + dirSize(dirs[Ifd0]);
    const std::uint32_t ifd1 = exif + (hasExif ? dirSize(dirs[ExifIfd]) : 0);
    // Offsets count from the start of the TIFF header, which takes 8 bytes. Two entries in IFD0
    // and one in the EXIF directory give exif = 8 + 30 = 38 and, without IFD1, data = 38 + 18 =
    // 56.
    std::uint32_t data = ifd1 + (hasIfd1 ? dirSize(dirs[Ifd1]) : 0);

    // Values longer than four bytes go behind the directories; the thumbnail goes last.
    QByteArray dataArea;
    QByteArray out = m_bigEndian ? QByteArray("MM") : QByteArray("II");
    out += Number(42, 2) + Number(ifd0, 4);
    const auto writeDir = [&](std::vector<Entry>& d, std::uint32_t next) {
        out += Number(static_cast<std::uint32_t>(d.size()), 2);
        for (Entry& e : d) {
            if (e.tag == 34665)
                e.data = Number(exif, 4);
            out += Number(e.tag, 2) + Number(e.type, 2) + Number(e.count, 4);
            if (e.data.size() <= 4) {
                // Short values stand at the front of the four-byte field in either byte order,
                // with zeros behind.
                out += e.data + QByteArray(4 - e.data.size(), '\0');
            } else {
                out += Number(data + static_cast<std::uint32_t>(dataArea.size()), 4);
                dataArea += e.data;
            }
        }
        out += Number(next, 4);
    };
    // The thumbnail's offset is known once every directory value has its place.
    std::uint32_t valueBytes = 0;
    // Must use the same four-byte limit as writeDir, or the thumbnail's offset misses its place.
    for (const auto& d : dirs)
        for (const Entry& e : d)
            valueBytes += e.data.size() > 4 ? static_cast<std::uint32_t>(e.data.size()) : 0;
    for (Entry& e : dirs[Ifd1]) {
        if (e.tag == 0x201)
            e.data = Number(data + valueBytes, 4);
    }
    // The directories must be written in the order in which their offsets were computed. IFD0
    // links to IFD1; the EXIF directory is reached only through its pointer entry.
    writeDir(dirs[Ifd0], hasIfd1 ? ifd1 : 0);
    if (hasExif)
        writeDir(dirs[ExifIfd], 0);
    if (hasIfd1)
        writeDir(dirs[Ifd1], 0);
    return out + dataArea + m_thumbnail;
}

QByteArray TExifBuilder::Segment() const
{
    return ExifSegment(Tiff());
}

QByteArray ExifSegment(const QByteArray& tiff)
{
    // The length covers itself and the six EXIF bytes but not the marker, and is big-endian
    // whatever the TIFF order: 26 bytes give 34, written 00 22. It has 16 bits, so `tiff` may have
    // at most 65527 bytes.
    const int length = 2 + 6 + static_cast<int>(tiff.size());
    QByteArray out("\xFF\xE1");
    out.append(static_cast<char>((length >> 8) & 0xFF));
    out.append(static_cast<char>(length & 0xFF));
    // The explicit size keeps the two NULs, at which a plain literal would end.
    out.append(QByteArray("Exif\0\0", 6));
    return out + tiff;
}

QByteArray InsertAfterSoi(const QByteArray& jpeg, const QByteArray& segment)
{
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray EncodeJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

QImage QuadrantImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            QRgb c = !bottom ? (right ? qRgb(0, 200, 0) : qRgb(220, 0, 0))
                             : (right ? qRgb(255, 255, 255) : qRgb(0, 0, 220));
            // A little texture so that the encoder has real work to do.
            const int n = ((x * 7 + y * 13) % 9) - 4;
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    return image;
}

} // namespace kvr::test
