/*
 * Decodes a JPEG held in memory with libjpeg, at full or reduced scale, into a 32-bit QImage.
 * LoadFile or SetData supplies the bytes, ReadHeader finds the size and the EXIF block, and Decode
 * then makes the pixels. Decode ends by resetting libjpeg, so a further one needs a new
 * ReadHeader. Fatal libjpeg errors jump back into the running method, which stores code and
 * message and returns false.
 */
#include "business/image/jpegdecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <QFile>

#include <jerror.h>
#include <jpeglib.h>

#include "business/image/imagelimits.h"

namespace kvr {

namespace {

struct ErrorManager
{
    // Must stay the first member: ErrorExit casts libjpeg's pointer to it back to the whole
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return. The jump lands in the setjmp of ReadHeader or
// Decode, so each of them sets its own before it calls libjpeg.
[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

void SilentMessage(j_common_ptr) {}

// Works on inverted values, where 255 means no ink, so a channel is simply colour times black.
// Plain values are flipped first: c = 0 and k = 55 become 255 and 200, which gives 255 * 200 / 255
// = 200.
void CmykRowToRgb32(const uchar* cmyk, uchar* out, int width, bool inverted)
{
    auto* rgb = reinterpret_cast<QRgb*>(out);
    for (int x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        rgb[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

} // namespace

struct TJpegDecoder::State
{
    jpeg_decompress_struct cinfo;
    ErrorManager error;
    // Set once creation has succeeded, so that the destructor does not hand an uninitialised
    // structure to libjpeg.
    bool created = false;
    bool headerRead = false;
    // Kept here and not in a local variable, because a local changed after setjmp has no defined
    // value after the jump.
    int rowsDone = 0;

    ~State()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

TJpegDecoder::TJpegDecoder() = default;
TJpegDecoder::~TJpegDecoder() = default;

bool TJpegDecoder::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetData(file.readAll());
    return file.error() == QFileDevice::NoError;
}

void TJpegDecoder::SetData(QByteArray data)
{
    // The old state goes first, since libjpeg reads straight from the bytes that are replaced
    // next.
    m_state.reset();
    m_data = std::move(data);
    m_exif.clear();
    m_width = m_height = 0;
    m_errorCode = 0;
    m_errorMessage.clear();
}

bool TJpegDecoder::ReadHeader()
{
    m_state = std::make_unique<State>();
    State& s = *m_state;
    s.cinfo.err = jpeg_std_error(&s.error.pub);
    s.error.pub.error_exit = ErrorExit;
    s.error.pub.output_message = SilentMessage;
    if (setjmp(s.error.jump)) {
        m_errorCode = s.error.pub.msg_code;
        m_errorMessage = QString::fromLocal8Bit(s.error.message);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    s.created = true;
    // Possible only now, because jpeg_create_decompress sets up the memory manager.
    s.cinfo.mem->max_memory_to_use = TImageLimits::kMaxJpegMemory;
    if (m_data.isEmpty())
        ERREXIT(&s.cinfo, JERR_INPUT_EMPTY);
    jpeg_mem_src(&s.cinfo, reinterpret_cast<const unsigned char*>(m_data.constData()),
                 static_cast<unsigned long>(m_data.size()));
    // Has to precede jpeg_read_header, which otherwise skips the APP1 segments and leaves no EXIF
    // block to find.
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);
    s.headerRead = true;
    m_width = static_cast<int>(s.cinfo.image_width);
    m_height = static_cast<int>(s.cinfo.image_height);
    if (!TImageLimits::Allows(s.cinfo.image_width, s.cinfo.image_height)) {
        // This code is not an ignorable one, so LoadPicture turns it into an exception.
        m_errorCode = JERR_IMAGE_TOO_BIG;
        m_errorMessage = TImageLimits::TooLargeText(s.cinfo.image_width, s.cinfo.image_height);
        return false;
    }
    for (jpeg_saved_marker_ptr marker = s.cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= 6 &&
            std::memcmp(marker->data, "Exif\0\0", 6) == 0) {
            m_exif = QByteArray(reinterpret_cast<const char*>(marker->data),
                                static_cast<int>(marker->data_length));
            break;
        }
    }
    return true;
}

bool TJpegDecoder::Decode(int scaleDenom, bool fastest, QImage& image)
{
    if (!m_state || !m_state->headerRead)
        return false;
    State& s = *m_state;
    jpeg_decompress_struct& cinfo = s.cinfo;
    image = QImage();
    s.rowsDone = 0;
    if (setjmp(s.error.jump)) {
        m_errorCode = s.error.pub.msg_code;
        m_errorMessage = QString::fromLocal8Bit(s.error.message);
        // Keeps the rows decoded before the error and paints the rest grey. If the error came
        // before the image was made, it stays null, and callers tell the two cases apart by that.
        if (!image.isNull()) {
            for (int y = s.rowsDone; y < image.height(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), qRgb(128, 128, 128));
        }
        jpeg_abort_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned int>(scaleDenom);
    // libjpeg converts YCCK to CMYK but not to RGB, so both kinds are taken as CMYK and converted
    // row by row here.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (fastest) {
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
        cinfo.do_block_smoothing = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    image = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height),
                   QImage::Format_RGB32);
    // Raises the failed allocation as a libjpeg error, so that it takes the same way out through
    // the setjmp above.
    if (image.isNull())
        ERREXIT1(&cinfo, JERR_OUT_OF_MEMORY, 0);
    // An Adobe APP14 marker means the CMYK values are stored inverted.
    const bool inverted = cinfo.saw_Adobe_marker;
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk)
        cmykRow = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                             cinfo.output_width * 4, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, cmykRow, 1);
            CmykRowToRgb32(cmykRow[0], image.scanLine(s.rowsDone), image.width(), inverted);
        } else {
            JSAMPROW row = image.scanLine(s.rowsDone);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        s.rowsDone = static_cast<int>(cinfo.output_scanline);
    }
    jpeg_abort_decompress(&cinfo);
    return true;
}

bool TJpegDecoder::IsIgnorableError(int code)
{
    return code == JERR_UNKNOWN_MARKER || code == JERR_TOO_LITTLE_DATA || code == JERR_SOF_UNSUPPORTED ||
           code == JERR_QUANT_MANY_COLORS;
}

// Doubles the divisor until the image fits the box or 8 is reached, then goes one step back, so
// the decode is not smaller than the fitted preview and the final scaling only shrinks. 800 x 600
// for 200 x 200 fits at 4 and returns 2, a decode of 400 x 300. The results are 1, 2 or 4.
int TJpegDecoder::ChooseScaleDenom(int width, int height, int boxWidth, int boxHeight)
{
    int denom = 1;
    // Rounds up, as libjpeg does for its reduced output sizes.
    const auto scaled = [](int side, int d) { return (side + d - 1) / d; };
    while (denom < 8 && (scaled(width, denom) > boxWidth || scaled(height, denom) > boxHeight))
        denom *= 2;
    if (denom > 1)
        denom /= 2;
    return denom;
}

} // namespace kvr
