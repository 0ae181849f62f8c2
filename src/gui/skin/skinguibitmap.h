#pragma once

// A picture the program fills at run time.

#include <QImage>

#include "gui/skin/skinguicontrol.h"

namespace kvr {

/// Shows its own bitmap (a progress thumbnail, for instance) stretched into its bounds.
class TSkinGuiBitmap : public TSkinGuiControl
{
public:
    QString ClassName() const override { return QStringLiteral("TSkinGuiBitmap"); }

    void Draw(QPainter& target) override;
    /// Also needs a non-empty bitmap.
    bool IsShowing() const override;

    /// Copies `graphic`, switches to smooth (linear) resampling and repaints.
    void SetBitmap(const QImage& graphic);
    /// Copies `bitmap` keeping the resampling and repaints.
    void AssignBitmap(const QImage& bitmap);
    const QImage& Bitmap() const { return m_bitmap; }
    bool SmoothResampling() const { return m_smooth; }

private:
    QImage m_bitmap;
    bool m_smooth = false;
};

} // namespace kvr
