#pragma once

// A picture cut from an image map.

#include <QImage>
#include <QRect>

#include "gui/skin/imagemapcontrol.h"
#include "gui/skin/skinguicontrol.h"

namespace kvr {

/// Shows a rectangle of an image map's picture in its bounds, alpha-blended, stretched when the sizes differ.
class TSkinGuiImage : public TSkinGuiControl, public IImageMapControl
{
public:
    QString ClassName() const override { return QStringLiteral("TSkinGuiImage"); }

    void Draw(QPainter& target) override;
    /// Also needs a picture.
    bool IsShowing() const override;
    void SwapOut() override;

    QRect GetImagePosition() const override { return m_sourceRect; }
    void SetImagePosition(const QRect& rect) override { m_sourceRect = rect; }
    void SetImageBitmap(const QImage& bitmap) override;

    /// The image map's picture (shared with the map; null when there is none).
    const QImage& Picture() const { return m_picture; }

protected:
    /// Blends `source` of the picture into `target` rectangle of the buffer.
    void BlendPiece(QPainter& painter, const QRect& source, const QRect& target) const;

private:
    QImage m_picture;
    QRect m_sourceRect;
};

} // namespace kvr
