#include "gui/editor/imageeditdocument.h"

#include <QFileInfo>
#include <QPainter>

#include <Magick++.h>

#include "business/image/imagelimits.h"
#include "business/image/imagethumbnailer.h"
#include "business/image/jpegdecoder.h"
#include "business/image/magickimageio.h"
#include "system/exception.h"

namespace kvr {

namespace {

QImage OnWhite(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage flat(image.size(), QImage::Format_RGB888);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

bool IsJpeg(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
           suffix == QLatin1String("jif");
}

/// A JPEG decoded at the smallest reduced scale that still covers the screen; null when the file is to
/// go through ImageMagick instead.
QImage ReducedJpeg(const QString& fileName, const QSize& screen, QSize& fullSize)
{
    TJpegDecoder decoder;
    if (!decoder.LoadFile(fileName) || !decoder.ReadHeader())
        return {};
    if (!TImageLimits::Allows(decoder.Width(), decoder.Height()))
        throw Exception(QStringLiteral("%1: %2").arg(
            fileName, TImageLimits::TooLargeText(decoder.Width(), decoder.Height())));
    int orientation = 1;
    QStringList tags;
    if (TImageThumbnailer::ReadExifSegmentTags(decoder.ExifSegment(), tags))
        orientation = TImageThumbnailer::Orientation(tags);
    const bool swaps = orientation >= 5 && orientation <= 8;
    const QSize box = swaps ? screen.transposed() : screen;
    const int denom =
        TJpegDecoder::ChooseScaleDenom(decoder.Width(), decoder.Height(), box.width(), box.height());
    QImage image;
    if (!decoder.Decode(denom, false, image) || image.isNull())
        return {};
    fullSize = swaps ? QSize(decoder.Height(), decoder.Width()) : QSize(decoder.Width(), decoder.Height());
    return TImageThumbnailer::ApplyOrientation(image, orientation).convertToFormat(QImage::Format_RGB888);
}

} // namespace

QImage TImageEditDocument::ReadUpright(const QString& fileName)
{
    Magick::Image image;
    TMagickImageIo::Read(image, fileName);
    const int orientation = static_cast<int>(image.orientation());
    return OnWhite(TImageThumbnailer::ApplyOrientation(TMagickImageIo::ToQImage(image), orientation));
}

void TImageEditDocument::Load(const QString& fileName, int angle, const QSize& screen)
{
    QSize fullSize;
    QImage preview = IsJpeg(fileName) ? ReducedJpeg(fileName, screen, fullSize) : QImage();
    if (preview.isNull()) {
        preview = ReadUpright(fileName);
        fullSize = preview.size();
        if (preview.width() > screen.width() && preview.height() > screen.height())
            preview = preview.scaled(preview.size().scaled(screen, Qt::KeepAspectRatioByExpanding),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (angle != 0) {
        const TImageEditRotate rotate(angle);
        rotate.Apply(preview, 1.0);
        fullSize = rotate.ResultSize(fullSize);
    }
    m_fileName = fileName;
    m_fileSize = QFileInfo(fileName).size();
    m_angle = angle;
    m_loadedSize = fullSize;
    m_loadedPreview = preview;
    Reset();
}

void TImageEditDocument::Reset()
{
    m_operations.clear();
    m_size = m_loadedSize;
    m_preview = m_loadedPreview;
}

double TImageEditDocument::PreviewScale() const
{
    return m_size.width() > 0 ? static_cast<double>(m_preview.width()) / m_size.width() : 1.0;
}

void TImageEditDocument::Apply(std::unique_ptr<TImageEditOperation> operation)
{
    operation->Apply(m_preview, PreviewScale());
    m_size = operation->ResultSize(m_size);
    m_operations.push_back(std::move(operation));
}

QImage TImageEditDocument::Render() const
{
    QImage image = ReadUpright(m_fileName);
    if (m_angle != 0)
        TImageEditRotate(m_angle).Apply(image, 1.0);
    for (const auto& operation : m_operations)
        operation->Apply(image, 1.0);
    return image;
}

} // namespace kvr
