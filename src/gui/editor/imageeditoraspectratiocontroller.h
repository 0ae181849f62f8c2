#pragma once

// The aspect mode of the image editor's crop frame.

#include <cstdint>

#include "business/image/imagerect.h"

class QAction;

namespace kvr {

/// Holds the chosen aspect mode (free, portrait, landscape, square, with the 2:3 option) and places the
/// default crop frame for it.
class TImageEditorAspectRatioController
{
public:
    enum Mode : std::uint8_t
    {
        Free = 0,
        Portrait = 1,
        Landscape = 2,
        Square = 3,
    };

    /// The short over the long side as whole numbers (x <= y); (0, 0) when free.
    struct TRatio
    {
        int x = 0;
        int y = 0;
        bool operator==(const TRatio&) const = default;
    };

    // The size setters take the height first.
    void SetPortrait(int imageHeight, int imageWidth, QAction* selector);
    void SetLandscape(int imageHeight, int imageWidth, QAction* selector);
    void SetSquare(QAction* selector);
    void SetFree(QAction* selector);
    void Toggle2To3(int imageHeight, int imageWidth);

    TRatio GetRatio() const { return m_ratio; }
    int GetMode() const { return m_mode; }
    bool Is2To3() const { return m_2to3; }
    bool IsPortrait() const { return m_portrait; }
    bool IsLandscape() const { return m_landscape; }
    bool CanToggle2To3() const { return !m_free && !m_square; }
    /// x / y of the ratio, 0 when unconstrained: the factor the edit modes keep.
    double RatioFactor() const;
    /// The largest frame of the ratio centred on the image rectangle; true (frame untouched) in free mode,
    /// meaning that there is no frame.
    bool FitFrame(const TImageRect& imageRect, TImageRect& frame) const;
    void Assign(const TImageEditorAspectRatioController& source) { *this = source; }
    QAction* GetSelector() const { return m_selector; }

    /// (a, b) divided by their greatest common divisor, the smaller first.
    static TRatio ReducedRatio(int a, int b);

private:
    void SetOriented(int imageHeight, int imageWidth, QAction* selector, Mode mode);

    QAction* m_selector = nullptr;
    Mode m_mode = Free;
    TRatio m_ratio;
    bool m_free = false;
    bool m_square = false;
    bool m_2to3 = false;
    bool m_portrait = true;
    bool m_landscape = false;
};

} // namespace kvr
