// Times full and partial redraws of a frame-sized paint box holding 200 skin controls and prints
// frames per second for each.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/skinguistylepanel.h"

using namespace kvr;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kControls = 200;

// A map of button pictures with soft (alpha) edges, as skins ship them.
QImage MakeMap()
{
    QImage map(400, 200, QImage::Format_ARGB32_Premultiplied);
    map.fill(Qt::transparent);
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor::fromHsv(i * 80, 200, 230, 230));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(i * 100 + 2, 2, 96, 36), 12, 12);
    }
    p.fillRect(0, 100, 400, 100, QColor(90, 120, 160));
    return map;
}

struct Scene
{
    QWidget host;
    TSkinGuiPaintbox* box = nullptr;
    std::vector<std::shared_ptr<TSkinGuiButton>> buttons;
};

void Populate(Scene& scene, const QImage& map)
{
    scene.host.resize(kWidth, kHeight);
    scene.box = new TSkinGuiPaintbox(&scene.host);
    scene.box->setGeometry(0, 0, kWidth, kHeight);
    scene.box->SetBackgroundColor(QColor(30, 30, 40));
    QImage background(kWidth, kHeight, QImage::Format_RGB32);
    background.fill(QColor(50, 60, 70));
    scene.box->SetBackgroundBitmap(background);

    for (int i = 0; i < kControls; ++i) {
        const int x = (i * 97) % (kWidth - 120);
        const int y = (i * 53) % (kHeight - 50);
        switch (i % 4) {
        case 0: {
            auto panel = std::make_shared<TSkinGuiStylePanel>();
            panel->SetImageBitmap(map);
            panel->SetPieceRect(ppTopLeft, QRect(0, 100, 8, 8));
            panel->SetPieceRect(ppTopRight, QRect(8, 100, 8, 8));
            panel->SetPieceRect(ppBottomLeft, QRect(16, 100, 8, 8));
            panel->SetPieceRect(ppBottomRight, QRect(24, 100, 8, 8));
            panel->SetPieceRect(ppTopEdge, QRect(32, 100, 16, 8));
            panel->SetPieceRect(ppBottomEdge, QRect(32, 108, 16, 8));
            panel->SetPieceRect(ppLeftEdge, QRect(48, 100, 8, 16));
            panel->SetPieceRect(ppRightEdge, QRect(56, 100, 8, 16));
            panel->SetFillColor(QColor(200, 200, 210));
            panel->SetBounds(x, y, 160, 90);
            scene.box->AddControl(panel, true);
            break;
        }
        case 3: {
            auto label = std::make_shared<TSkinGuiLabel>();
            label->SetTransparent(true);
            label->SetFontColor(Qt::white);
            label->SetCaption(QStringLiteral("%1 Bilder ausgewählt").arg(i));
            label->SetBounds(x, y + 40, 140, 16);
            scene.box->AddControl(label);
            break;
        }
        default: {
            auto button = std::make_shared<TSkinGuiButton>();
            button->SetImageBitmap(map);
            button->SetImagePosition(QRect((i % 3) * 100, 0, 100, 40));
            button->AddStateImage({QRect(300, 0, 100, 40), bsChecked, {}});
            button->SetBounds(x, y, 100, 40);
            scene.box->AddControl(button);
            scene.buttons.push_back(button);
            break;
        }
        }
    }
    scene.host.show();
    scene.box->SwapIn();
    scene.box->Draw();
}

template <class F> double FramesPerSecond(F&& frame, int minimumFrames, qint64 minimumMs)
{
    QElapsedTimer timer;
    timer.start();
    int frames = 0;
    while (frames < minimumFrames || timer.elapsed() < minimumMs) {
        frame(frames);
        ++frames;
    }
    return frames * 1000.0 / double(std::max<qint64>(1, timer.nsecsElapsed() / 1000000));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QImage map = MakeMap();
    Scene scene;
    Populate(scene, map);

    const double full = FramesPerSecond([&](int) { scene.box->Draw(); }, 50, 2000);
    const double partial = FramesPerSecond(
        [&](int frame) {
            auto& button = scene.buttons[std::size_t(frame) % scene.buttons.size()];
            button->SetChecked(!button->Checked());
        },
        500, 2000);

    std::printf("skin paint box %dx%d, %d controls (%zu buttons with alpha pictures, panels, labels)\n",
                kWidth, kHeight, kControls, scene.buttons.size());
    std::printf("full redraw:    %10.1f frames/s  (%.3f ms per frame)\n", full, 1000.0 / full);
    std::printf("partial redraw: %10.1f frames/s  (%.3f ms per frame, one button's state change)\n", partial,
                1000.0 / partial);
    std::printf("partial / full: %10.1fx\n", partial / full);
    return 0;
}
