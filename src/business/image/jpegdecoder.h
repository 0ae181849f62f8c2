#pragma once

// JPEG decoding with libjpeg-turbo's reduced-scale DCT.

#include <memory>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kvr {

/// Decodes one JPEG from memory: first its header (size and EXIF segment), then the pixels at
/// 1/1, 1/2, 1/4 or 1/8 of the size. Errors are reported by libjpeg's message code, and a decode
/// that fails midway keeps the rows it had.
class TJpegDecoder
{
public:
    TJpegDecoder();
    ~TJpegDecoder();
    TJpegDecoder(const TJpegDecoder&) = delete;
    TJpegDecoder& operator=(const TJpegDecoder&) = delete;

    /// Takes the file's bytes; false when it cannot be read.
    bool LoadFile(const QString& fileName);
    void SetData(QByteArray data);

    /// Reads the header; false on a libjpeg error (see ErrorCode).
    bool ReadHeader();
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    /// The payload of the first APP1 segment that starts with "Exif\0\0", else empty.
    const QByteArray& ExifSegment() const { return m_exif; }

    /// Decodes at 1/`scaleDenom` (1, 2, 4 or 8) into a Format_RGB32 image. On a libjpeg error the
    /// result is false; `image` then holds the rows decoded so far (the rest grey) when decoding had begun.
    bool Decode(int scaleDenom, bool fastest, QImage& image);

    /// libjpeg's message code of the last error (a JERR_* value), 0 when none.
    int ErrorCode() const { return m_errorCode; }
    QString ErrorMessage() const { return m_errorMessage; }
    /// The errors after which a partly decoded picture is still shown.
    static bool IsIgnorableError(int code);

    /// The decode scale for a box: starting at full size, step down while the image is larger than the
    /// box (not beyond 1/8), then one step back unless still at full size.
    static int ChooseScaleDenom(int width, int height, int boxWidth, int boxHeight);

private:
    struct State;
    std::unique_ptr<State> m_state;
    QByteArray m_data;
    QByteArray m_exif;
    int m_width = 0;
    int m_height = 0;
    int m_errorCode = 0;
    QString m_errorMessage;
};

} // namespace kvr
