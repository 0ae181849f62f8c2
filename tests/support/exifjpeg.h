#pragma once

// Test and benchmark helper: JPEG files with an EXIF block made to measure.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QImage>

namespace kvr::test {

/// Builds the APP1 segment of an EXIF block: IFD0, the EXIF directory and IFD1 with an optional
/// JPEG thumbnail, in either byte order.
class TExifBuilder
{
public:
    enum Directory
    {
        Ifd0,
        ExifIfd,
        Ifd1,
    };

    explicit TExifBuilder(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    void AddShort(Directory dir, std::uint16_t tag, std::uint16_t value);
    void AddLong(Directory dir, std::uint16_t tag, std::uint32_t value);
    void AddAscii(Directory dir, std::uint16_t tag, const QByteArray& text);
    /// Stores `jpeg` as the thumbnail and lists compression, offset and length in IFD1.
    void SetThumbnail(const QByteArray& jpeg, std::uint16_t compression = 6);

    /// The TIFF structure alone (header and directories).
    QByteArray Tiff() const;
    /// The whole segment: FF E1, its length, "Exif\0\0" and the TIFF structure.
    QByteArray Segment() const;

private:
    struct Entry
    {
        std::uint16_t tag;
        std::uint16_t type;
        std::uint32_t count;
        QByteArray data;
    };

    QByteArray Number(std::uint32_t value, int bytes) const;

    bool m_bigEndian;
    std::vector<Entry> m_entries[3];
    QByteArray m_thumbnail;
    std::uint16_t m_thumbnailCompression = 6;
};

/// An APP1 segment around a TIFF structure given byte by byte.
QByteArray ExifSegment(const QByteArray& tiff);
/// `jpeg` with `segment` placed right behind its start-of-image marker.
QByteArray InsertAfterSoi(const QByteArray& jpeg, const QByteArray& segment);
/// The image encoded by Qt's JPEG writer.
QByteArray EncodeJpeg(const QImage& image, int quality = 90);
/// A test picture: four coloured quadrants (red, green / blue, white) with some texture.
QImage QuadrantImage(int width, int height);

} // namespace kvr::test
