// Times what a customer sees of a skin frame: a shown, frame-sized paint box holding 200 skin controls,
// each frame painted through the event loop into the window (the copy to the window included), for a
// full redraw and for one button's state change, beside a plain QWidget that paints the same picture with
// QPainter in every paint event, the naive way the back buffer must beat. Rounds are interleaved.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/skinguistylepanel.h"
#include "support/interleavedrounds.h"

using namespace kvr;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// The type follows from i % 4, which gives 50 panels, 50 labels and 100 buttons.
constexpr int kControls = 200;

// A map of button pictures with soft (alpha) edges, as skins ship them.
QImage MakeMap()
{
    QImage map(400, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before blending onto it; what
    // stays clear forms the soft corners of the buttons.
    map.fill(Qt::transparent);
    QPainter p(&map);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 4; ++i) {
        // The alpha of 230 makes even the middle of a button translucent, so the whole picture has
        // to be blended and cannot simply be copied.
        p.setBrush(QColor::fromHsv(i * 80, 200, 230, 230));
        p.setPen(Qt::NoPen);
        // Each picture has a cell of 100 x 40 with a clear margin of 2 pixels. The first three
        // cells are the normal looks, the fourth, at x = 300, is the checked one.
        p.drawRoundedRect(QRectF(i * 100 + 2, 2, 96, 36), 12, 12);
    }
    // An opaque block for the pieces of the panels, apart from the button pictures in the upper
    // half.
    p.fillRect(0, 100, 400, 100, QColor(90, 120, 160));
    return map;
}

struct Scene
{
    QWidget host;
    // A child of `host`, which deletes it; it must not be deleted here.
    TSkinGuiPaintbox* box = nullptr;
    // Shares ownership of the buttons so that the benchmark can change their state after they were
    // added to the box.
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
        // Spreads the controls by fixed steps that wrap inside the frame: control 10 lies at 970 %
        // 904 = 66 and 530. Together the controls cover more area than the frame has, so they
        // overlap and are blended over one another. NaiveFrame repeats both formulas and must be
        // changed along with them.
        const int x = (i * 97) % (kWidth - 120);
        const int y = (i * 53) % (kHeight - 50);
        switch (i % 4) {
        case 0: {
            auto panel = std::make_shared<TSkinGuiStylePanel>();
            panel->SetImageBitmap(map);
            // The eight pieces together fill the block from (0, 100) to 64 x 16 pixels, which is
            // the source NaiveFrame uses for a whole panel.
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
            // i % 3 is at most 2, so the normal picture starts at 0, 100 or 200 and never
            // coincides with the checked one at 300.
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

/// What the naive widget draws: the same pieces of the same map at the same places.
struct NaivePiece
{
    QRect target;
    QRect source;
    // Empty for panels; it is read only for pieces with `button` set.
    QRect checkedSource;
    bool button = false;
    bool checked = false;
};

/// A plain widget that paints the whole picture again from the map in every paint event.
class NaiveFrame : public QWidget
{
public:
    NaiveFrame(const QImage& map, QImage background) : m_map(map), m_background(std::move(background))
    {
        resize(kWidth, kHeight);
        // Has to run through the same numbers, places and types as Populate, or the two contenders
        // would no longer paint a comparable picture.
        for (int i = 0; i < kControls; ++i) {
            const int x = (i * 97) % (kWidth - 120);
            const int y = (i * 53) % (kHeight - 50);
            switch (i % 4) {
            case 0:
                // A panel is a single stretched image here, where the skin's panel is given eight
                // separate pieces.
                m_pieces.push_back({QRect(x, y, 160, 90), QRect(0, 100, 64, 16), {}, false, false});
                break;
            case 3:
                m_labels.push_back(
                    {QRect(x, y + 40, 140, 16), QStringLiteral("%1 Bilder ausgewählt").arg(i)});
                break;
            default:
                m_pieces.push_back({QRect(x, y, 100, 40), QRect((i % 3) * 100, 0, 100, 40),
                                    QRect(300, 0, 100, 40), true, false});
                // Keeps an index and not a pointer, because m_pieces is still growing and may move
                // its elements.
                m_buttons.push_back(m_pieces.size() - 1);
                break;
            }
        }
    }
    /// Toggles one button's state and asks for its area to be painted.
    void Toggle(std::size_t button)
    {
        // The modulo lets a caller pass a running frame number: with 100 buttons, frame 130
        // toggles button 30.
        NaivePiece& piece = m_pieces[m_buttons[button % m_buttons.size()]];
        piece.checked = !piece.checked;
        // Marks only this button's rectangle as dirty. The paint event still issues the drawing
        // calls for the whole frame, and Qt clips them to that area.
        update(piece.target);
    }

protected:
    // Ignores the dirty region on purpose of comparison: background first, then the pieces in
    // their order of creation, and the labels last so that no piece covers a text.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(30, 30, 40));
        painter.drawImage(0, 0, m_background);
        for (const NaivePiece& piece : m_pieces) {
            if (!piece.button) {
                painter.fillRect(piece.target.adjusted(8, 8, -8, -8), QColor(200, 200, 210));
                painter.drawImage(piece.target, m_map, piece.source);
                continue;
            }
            painter.drawImage(piece.target.topLeft(), m_map,
                              piece.checked ? piece.checkedSource : piece.source);
        }
        painter.setPen(Qt::white);
        for (const auto& [place, text] : m_labels)
            painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    QImage m_map;
    QImage m_background;
    std::vector<NaivePiece> m_pieces;
    std::vector<std::size_t> m_buttons;
    std::vector<std::pair<QRect, QString>> m_labels;
};

/// Counts the paint events a widget receives, so a frame can wait until it reached the window.
class PaintCounter : public QObject
{
public:
    // Hooks itself into the widget; Qt drops the filter by itself when the counter is destroyed.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the widget still paints; true would swallow the paint
        // being measured.
        return false;
    }
};

/// Runs `frames` frames: each makes its change, then spins the event loop until the widget painted.
bool Frames(int frames, PaintCounter& counter, const std::function<void(int)>& change)
{
    for (int frame = 0; frame < frames; ++frame) {
        // Read before the change, so a paint that happens directly inside `change` counts as well
        // and the loop below is not entered.
        const int before = counter.count;
        change(frame);
        for (int spins = 0; counter.count == before; ++spins) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Gives up on a frame that never gets painted, so a change without a repaint ends as a
            // failed run and not as an endless loop.
            if (spins > 100000)
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Respects a platform chosen from outside and must happen before QApplication reads the
    // variable.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QImage map = MakeMap();
    Scene scene;
    Populate(scene, map);
    QImage background(kWidth, kHeight, QImage::Format_RGB32);
    background.fill(QColor(50, 60, 70));
    NaiveFrame naive(map, background);
    naive.show();
    // Watches the box itself and not its host, since it is the box that has to repaint. The
    // counters are declared after the widgets and so are destroyed before them.
    PaintCounter oursPainted(*scene.box);
    PaintCounter naivePainted(naive);
    // Works off the paints caused by showing the windows, which could otherwise be taken for the
    // first measured frame.
    QCoreApplication::processEvents();

    // A time in the tables covers a whole round: 30 ms for the full redraw means 1.5 ms per frame.
    constexpr int kFull = 20;
    constexpr int kPartial = 200;
    const int rounds = 15;
    using kvr::bench::TContender;
    const auto full = kvr::bench::RunInterleaved(
        {TContender{QStringLiteral("skin paint box"),
                    [&] { return Frames(kFull, oursPainted, [&](int) { scene.box->Draw(); }); }},
         TContender{QStringLiteral("plain QWidget"),
                    [&] { return Frames(kFull, naivePainted, [&](int) { naive.update(); }); }}},
        rounds);
    const auto partial = kvr::bench::RunInterleaved(
        {TContender{QStringLiteral("skin paint box"),
                    [&] {
                        // Nothing here asks for a repaint, so SetChecked itself must lead to one
                        // or Frames gives up. With 100 buttons and 200 frames each button is
                        // toggled twice and ends the round in the state it began with, so the
                        // rounds start alike.
                        return Frames(kPartial, oursPainted, [&](int frame) {
                            auto& button = scene.buttons[std::size_t(frame) % scene.buttons.size()];
                            button->SetChecked(!button->Checked());
                        });
                    }},
         TContender{QStringLiteral("plain QWidget"),
                    [&] {
                        return Frames(kPartial, naivePainted,
                                      [&](int frame) { naive.Toggle(std::size_t(frame)); });
                    }}},
        rounds);

    std::printf("skin frame %dx%d, %d controls (%zu buttons with alpha pictures, panels, labels), shown, "
                "painted through the event loop; %d interleaved rounds\n\n",
                kWidth, kHeight, kControls, scene.buttons.size(), rounds);
    kvr::bench::PrintTable(
        qPrintable(QStringLiteral("Full redraw, %1 frames per round (ms per round)").arg(kFull)), full);
    kvr::bench::PrintTable(
        qPrintable(
            QStringLiteral("One button's state change, %1 frames per round (ms per round)").arg(kPartial)),
        partial);
    // The prefixes tell the two measurements apart, because the contenders have the same names in
    // both.
    QStringList ratios = kvr::bench::Ratios(full, QStringLiteral("full redraw vs "));
    ratios << kvr::bench::Ratios(partial, QStringLiteral("one button vs "));
    std::printf("ratios (time, ours / peer; below 1 = ours faster): %s\n",
                qPrintable(ratios.join(QStringLiteral(" | "))));
    return 0;
}
