#pragma once

// The changes the image editor makes to a picture.

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include "business/image/imagerect.h"
#include "gui/editor/imageeditortextsettings.h"

namespace kvr {

/// One change of the edited picture. It is applied at once to the screen-sized copy and replayed on the
/// full picture when the customer saves, so every size in it is given in pixels of the full picture.
class TImageEditOperation
{
public:
    virtual ~TImageEditOperation() = default;

    /// Changes `image` (Format_RGB888), which has `scale` times the pixels of the full picture per side.
    virtual void Apply(QImage& image, double scale) const = 0;
    /// The full picture's size after the change.
    virtual QSize ResultSize(const QSize& size) const { return size; }

    /// `area` (full-picture pixels) in a picture of `scale`, kept inside `bounds`.
    static QRect ScaledArea(const TImageRect& area, double scale, const QSize& bounds);
};

/// Turns the picture clockwise by a multiple of 90 degrees (any angle for the start angle of a caller).
class TImageEditRotate : public TImageEditOperation
{
public:
    explicit TImageEditRotate(int degrees) : m_degrees(degrees) {}
    void Apply(QImage& image, double scale) const override;
    QSize ResultSize(const QSize& size) const override;

private:
    int m_degrees;
};

/// Keeps the rectangle of the picture.
class TImageEditCrop : public TImageEditOperation
{
public:
    explicit TImageEditCrop(const TImageRect& rect) : m_rect(rect) {}
    void Apply(QImage& image, double scale) const override;
    QSize ResultSize(const QSize& size) const override;

private:
    TImageRect m_rect;
};

/// One of ImageMagick's filters on the whole picture; radii scale with the picture.
class TImageEditMagickEffect : public TImageEditOperation
{
public:
    enum Kind
    {
        Sharpen,
        Soften,
        OilPaint,
        Charcoal,
        Swirl,
    };
    explicit TImageEditMagickEffect(Kind kind, double degrees = 0.0) : m_kind(kind), m_degrees(degrees) {}
    void Apply(QImage& image, double scale) const override;

private:
    Kind m_kind;
    double m_degrees;
};

/// The program's own colour filters and the brightness offset.
class TImageEditColourFilter : public TImageEditOperation
{
public:
    enum Kind
    {
        Invert,
        Sepia,
        Grayscale,
        Brighten,
    };
    explicit TImageEditColourFilter(Kind kind, int offset = 0) : m_kind(kind), m_offset(offset) {}
    void Apply(QImage& image, double scale) const override;

private:
    Kind m_kind;
    int m_offset;
};

/// Removes red eyes inside the ellipse of the area.
class TImageEditRedEye : public TImageEditOperation
{
public:
    TImageEditRedEye(const TImageRect& area, int level) : m_area(area), m_level(level) {}
    void Apply(QImage& image, double scale) const override;

private:
    TImageRect m_area;
    int m_level;
};

/// Writes lines of text into the area.
class TImageEditText : public TImageEditOperation
{
public:
    TImageEditText(const TImageRect& area, TImageEditorTextSettings settings, QStringList lines)
        : m_area(area), m_settings(std::move(settings)), m_lines(std::move(lines))
    {
    }
    void Apply(QImage& image, double scale) const override;

private:
    TImageRect m_area;
    TImageEditorTextSettings m_settings;
    QStringList m_lines;
};

} // namespace kvr
