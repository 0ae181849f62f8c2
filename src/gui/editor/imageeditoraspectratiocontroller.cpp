/*
 * Keeps the aspect choice of the crop frame as a mode, a whole-number ratio and a set of flags,
 * which the setters change together. The ratio is stored without orientation, short side first;
 * the mode decides which way the frame lies. RatioFactor passes the ratio on as a number, and
 * FitFrame uses mode and ratio to place a default frame.
 */
#include "gui/editor/imageeditoraspectratiocontroller.h"

#include <algorithm>

#include "business/image/imagecutter.h"

namespace kvr {

namespace {

// Euclid's algorithm: 3000 and 2000 leave 1000, then 0, so the result is 1000. It gives 0 only
// when both arguments are 0.
int Gcd(int a, int b)
{
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

} // namespace

// 3000 and 2000 become {2, 3}, in either order. Two zeros give {0, 0}, which avoids dividing by
// zero.
TImageEditorAspectRatioController::TRatio TImageEditorAspectRatioController::ReducedRatio(int a, int b)
{
    const int g = Gcd(a, b);
    if (g == 0)
        return {};
    return {std::min(a / g, b / g), std::max(a / g, b / g)};
}

void TImageEditorAspectRatioController::SetOriented(int imageHeight, int imageWidth, QAction* selector,
                                                    Mode mode)
{
    m_selector = selector;
    if (imageWidth != 0) {
        const double proportion = static_cast<double>(imageHeight) / imageWidth;
        // A nearly square picture would make portrait and landscape frames almost square too, so
        // 2:3 is switched on: 1000 by 1000 gives 2:3, while 3000 by 4000 keeps its own 3:4. Once
        // set, the option survives a change of orientation; square and free mode clear it.
        if (proportion > 0.95 && proportion < 1.05)
            m_2to3 = true;
    }
    m_mode = mode;
    m_ratio = m_2to3 ? TRatio{2, 3} : ReducedRatio(imageHeight, imageWidth);
    m_portrait = mode == Portrait;
    m_landscape = mode == Landscape;
    m_free = false;
    m_square = false;
}

void TImageEditorAspectRatioController::SetPortrait(int imageHeight, int imageWidth, QAction* selector)
{
    SetOriented(imageHeight, imageWidth, selector, Portrait);
}

void TImageEditorAspectRatioController::SetLandscape(int imageHeight, int imageWidth, QAction* selector)
{
    SetOriented(imageHeight, imageWidth, selector, Landscape);
}

void TImageEditorAspectRatioController::SetSquare(QAction* selector)
{
    m_selector = selector;
    m_mode = Square;
    m_ratio = {1, 1};
    m_square = true;
    m_portrait = m_landscape = m_2to3 = m_free = false;
}

void TImageEditorAspectRatioController::SetFree(QAction* selector)
{
    m_selector = selector;
    m_mode = Free;
    m_ratio = {0, 0};
    m_free = true;
    m_portrait = m_landscape = m_2to3 = m_square = false;
}

void TImageEditorAspectRatioController::Toggle2To3(int imageHeight, int imageWidth)
{
    // Switching off returns to the picture's own ratio and leaves the orientation alone.
    if (m_2to3) {
        m_2to3 = false;
        m_ratio = ReducedRatio(imageHeight, imageWidth);
        return;
    }
    m_ratio = {2, 3};
    m_2to3 = true;
    m_free = m_square = false;
    // After square or free mode neither orientation is set, but 2:3 needs one, so portrait is
    // taken.
    if (!m_portrait && !m_landscape) {
        m_portrait = true;
        m_mode = Portrait;
    }
}

double TImageEditorAspectRatioController::RatioFactor() const
{
    if (m_ratio.x == 0 || m_ratio.y == 0)
        return 0.0;
    return static_cast<double>(m_ratio.x) / m_ratio.y;
}

bool TImageEditorAspectRatioController::FitFrame(const TImageRect& imageRect, TImageRect& frame) const
{
    if (m_mode == Free)
        return true;
    const int small = std::min(m_ratio.x, m_ratio.y);
    const int large = std::max(m_ratio.x, m_ratio.y);
    TImageCutter cutter;
    // The cutter takes long over short, the inverse of RatioFactor: 2:3 gives 1.5. That value also
    // stands in when the short side is 0.
    cutter.SetRatio(small == 0 ? 1.5 : static_cast<double>(large) / small);
    const int cutterMode = m_mode == Portrait ? 0 : (m_mode == Landscape ? 1 : 2);
    TImageRect rect;
    cutter.ComputeCropRect(imageRect.Width(), imageRect.Height(), cutterMode, rect);
    // The cutter sees only a size, so its rectangle starts from 0 and has to be shifted to where
    // the image lies.
    frame = {rect.left + imageRect.left, rect.top + imageRect.top, rect.right + imageRect.left,
             rect.bottom + imageRect.top};
    return false;
}

} // namespace kvr
