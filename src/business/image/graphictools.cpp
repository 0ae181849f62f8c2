/*
 * Loads PNG pictures for the skin engine with a transparency mode, and answers simple questions
 * about pixels and rectangles. The loaders lead to PngBytesWithAlpha, which scans the PNG chunks
 * itself, because the decoded image no longer tells how the file stored its transparency. The scan
 * result then decides both the reported mode and whether the decoder's alpha survives. The
 * rectangle functions are independent of this and work on x, y, width and height.
 */
#include "business/image/graphictools.h"

#include <algorithm>
#include <cstring>

#include <QFile>

#include "system/exception.h"

namespace kvr {

namespace {

struct PngHeaderInfo
{
    // Stays -1 when the signature is wrong or no usable IHDR was found, which PngBytesWithAlpha
    // takes as not a PNG.
    int colorType = -1;
    bool hasTrns = false;
    bool trnsPartial = false; // a palette entry with an alpha between 0 and 255
};

quint32 ReadBigEndian32(const char* p)
{
    // Through plain char, bytes from 0x80 up could be negative and spoil the combined value.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

// Walks the chunk list up to the first image data; every length is checked against the bytes present.
PngHeaderInfo ScanPngChunks(const QByteArray& data)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    PngHeaderInfo info;
    if (data.size() < 8 || std::memcmp(data.constData(), signature, 8) != 0)
        return info;
    qsizetype pos = 8;
    // A chunk needs eight bytes for its length and type before either can be read; a truncated
    // tail ends the scan with what was found so far.
    while (pos + 8 <= data.size()) {
        const quint32 length = ReadBigEndian32(data.constData() + pos);
        const QByteArray type = data.mid(pos + 4, 4);
        const qsizetype body = pos + 8;
        if (length > quint32(data.size()) || body + qsizetype(length) > data.size())
            break;
        // The colour type follows four bytes of width, four of height and one of bit depth, hence
        // offset 9. For an IHDR at position 8 the body starts at 16 and the colour type is at 25.
        if (type == "IHDR" && length >= 13)
            info.colorType = static_cast<unsigned char>(data.at(body + 9));
        else if (type == "tRNS") {
            info.hasTrns = true;
            // Only for palette pictures (type 3) does tRNS hold one alpha byte per entry. For grey
            // and RGB pictures it names a colour value, whose bytes must not be read as alpha.
            if (info.colorType == 3) {
                for (quint32 i = 0; i < length; ++i) {
                    const auto a = static_cast<unsigned char>(data.at(body + i));
                    info.trnsPartial = info.trnsPartial || (a != 0 && a != 255);
                }
            }
        } else if (type == "IDAT" || type == "IEND")
            break;
        // The extra 4 steps over the checksum, which is not verified here. An IHDR body at 16 with
        // length 13 leads to the next chunk at 33.
        pos = body + qsizetype(length) + 4;
    }
    return info;
}

int TransparencyModeOf(const PngHeaderInfo& info)
{
    // Types 4 and 6 carry an alpha channel, and they count as partial alpha even if every pixel is
    // opaque.
    if (info.colorType == 4 || info.colorType == 6)
        return TGraphicTools::tmPartialAlpha;
    // A palette whose alphas are just 0 and 255 also counts as tmSingleColor, even with several
    // transparent entries.
    if (info.hasTrns)
        return info.trnsPartial ? TGraphicTools::tmPartialAlpha : TGraphicTools::tmSingleColor;
    return TGraphicTools::tmNone;
}

} // namespace

QImage TGraphicTools::PngBytesWithAlpha(const QByteArray& data, const QString& name, int& transparencyMode)
{
    const PngHeaderInfo info = ScanPngChunks(data);
    QImage decoded;
    if (info.colorType < 0 || !decoded.loadFromData(data, "PNG"))
        throw Exception(QStringLiteral("File %1 is not a readable PNG image").arg(name));
    // Set only once decoding has succeeded, so the caller's variable is unchanged when this
    // function throws.
    transparencyMode = TransparencyModeOf(info);

    // Straight (not premultiplied) pixels keep the colour values of transparent pixels as stored.
    QImage straight = decoded.convertToFormat(QImage::Format_ARGB32);
    // A single transparent colour keeps the 0/255 alpha the decoder gives it; a real alpha channel keeps
    // its values; everything else, palette pictures with partial alpha included, is opaque.
    const bool keepAlpha =
        transparencyMode == tmSingleColor ||
        (transparencyMode == tmPartialAlpha && (info.colorType == 4 || info.colorType == 6));
    // The alpha has to be forced to 255 before the premultiplied conversion; afterwards a fully
    // transparent pixel would have lost its colour and turn out black.
    if (!keepAlpha) {
        for (int y = 0; y < straight.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(straight.scanLine(y));
            for (int x = 0; x < straight.width(); ++x)
                line[x] |= 0xff000000u;
        }
    }
    return straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage TGraphicTools::LoadPngWithAlpha(const QString& fileName, int& transparencyMode)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("File %1 could not be opened: %2").arg(fileName, file.errorString()));
    return PngBytesWithAlpha(file.readAll(), fileName, transparencyMode);
}

QImage TGraphicTools::LoadPngToBitmap32(const QString& fileName)
{
    int mode = tmNone;
    return LoadPngWithAlpha(fileName, mode);
}

bool TGraphicTools::HasTransparency(const QImage& bitmap)
{
    if (bitmap.isNull() || !bitmap.hasAlphaChannel())
        return false;
    // Both 32-bit formats keep alpha in the top byte, premultiplied or not, so qAlpha works on
    // either and the conversion is spared.
    const QImage argb =
        bitmap.format() == QImage::Format_ARGB32_Premultiplied || bitmap.format() == QImage::Format_ARGB32
            ? bitmap
            : bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (std::any_of(line, line + argb.width(), [](QRgb p) { return qAlpha(p) != 255; }))
            return true;
    }
    return false;
}

bool TGraphicTools::RectsEqual(const QRect& a, const QRect& b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

bool TGraphicTools::IsEmptyRect(const QRect& rect)
{
    // The position counts too: a rectangle of size 0 at (5, 5) is not empty in this sense.
    return rect.x() == 0 && rect.y() == 0 && rect.width() == 0 && rect.height() == 0;
}

bool TGraphicTools::PointInRect(int x, int y, const QRect& rect)
{
    // With x 10 and width 5, the values 10 to 15 are inside, one more than the width.
    return rect.x() <= x && x <= rect.x() + rect.width() && rect.y() <= y && y <= rect.y() + rect.height();
}

bool TGraphicTools::RectsIntersect(const QRect& a, const QRect& b)
{
    const int left = std::max(a.x(), b.x());
    const int right = std::min(a.x() + a.width(), b.x() + b.width());
    const int top = std::max(a.y(), b.y());
    const int bottom = std::min(a.y() + a.height(), b.y() + b.height());
    // The overlap may have zero width or height: x 0 with width 10 and x 10 with width 10 give
    // left 10 and right 10, which counts as intersecting.
    return right >= left && bottom >= top;
}

} // namespace kvr
