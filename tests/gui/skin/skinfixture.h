#pragma once

// A shown host window with a paint box, pictures made of plain colour blocks, and the injected clock.

#include <memory>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguiimage.h"
#include "gui/skin/skinguipaintbox.h"

namespace kvr::test {

inline constexpr QRgb kBackground = 0xff202020;

/// A picture of `size` filled with `color` (straight ARGB, stored premultiplied).
inline QImage Solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

/// A colour with alpha, as the back buffer stores it after blending over an opaque pixel.
inline QRgb Over(QRgb top, QRgb bottom)
{
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(bottom);
    QPainter p(&pixel);
    p.fillRect(0, 0, 1, 1, QColor::fromRgba(top));
    p.end();
    return pixel.pixel(0, 0);
}

class SkinBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(200, 120);
        box = new TSkinGuiPaintbox(host.get());
        box->setGeometry(0, 0, 200, 120);
        box->SetBackgroundColor(QColor::fromRgb(kBackground));
        box->SetCursorPosProvider([this] { return box->mapToGlobal(cursor); });
        TSkinGuiPaintbox::SetTickSource([this] { return now; });
        TSkinGuiPaintbox::SetLastMouseDownTick(0);
        host->show();
        box->SwapIn();
    }

    void TearDown() override
    {
        TSkinGuiPaintbox::SetTickSource(nullptr);
        TSkinGuiPaintbox::SetLastMouseDownTick(0);
        host.reset();
    }

    /// An image control showing `color` over `bounds`.
    std::shared_ptr<TSkinGuiImage> AddImage(const QString& name, QRect bounds, QColor color,
                                            bool background = false)
    {
        auto image = std::make_shared<TSkinGuiImage>();
        image->SetName(name);
        image->SetImageBitmap(Solid(bounds.size(), color));
        image->SetImagePosition(QRect(QPoint(0, 0), bounds.size()));
        image->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
        box->AddControl(image, background);
        return image;
    }

    QRgb Px(int x, int y) const { return box->Buffer().pixel(x, y); }

    /// The buffer a full render gives now, to compare a partial one against.
    QImage FullRender()
    {
        box->Draw();
        return box->Buffer().copy();
    }

    void SendMouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(pos), QPointF(box->mapToGlobal(pos)), button, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(box, &event);
    }
    void Press(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(QEvent::MouseButtonPress, pos, button, button);
        SendMouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void Move(QPoint pos)
    {
        cursor = pos;
        SendMouse(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
    }

    std::unique_ptr<QWidget> host;
    TSkinGuiPaintbox* box = nullptr;
    QPoint cursor{-50, -50};
    qint64 now = 1000000;
};

} // namespace kvr::test
