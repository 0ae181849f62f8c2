#pragma once

// An image button with state pictures and a highlight frame.

#include <vector>

#include <QColor>

#include "gui/skin/skinguiimage.h"

namespace kvr {

enum TSkinGuiButtonStateTyp
{
    bsUndefined = 0,
    bsDisabled = 1,
    bsHighlighted = 2,
    bsChecked = 3,
    bsCustom = 4,
    bsCustomHighlighted = 5,
};

/// One state picture of a button: a rectangle of the button's image map for a state.
struct TSkinGuiButtonStateImage
{
    QRect SourceRect;
    TSkinGuiButtonStateTyp State = bsUndefined;
    /// Only for bsCustom and bsCustomHighlighted.
    QString CustomStateId;
};

/// A picture that reacts to the mouse: a checked or custom picture in place of its own, a highlighted
/// and a disabled picture drawn over it, or a rounded highlight frame when it has no highlighted picture.
class TSkinGuiButton : public TSkinGuiImage
{
public:
    QString ClassName() const override { return QStringLiteral("TSkinGuiButton"); }

    void Draw(QPainter& target) override;
    /// The picture's answer, and enabled or with a disabled picture: a disabled button without one is
    /// neither drawn nor hit.
    bool IsShowing() const override;
    void MouseEnter() override;
    void MouseLeave() override;

    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    const QString& CustomState() const { return m_customStateId; }
    /// The id is compared with the current one case-sensitively.
    void SetCustomState(const QString& id);
    bool Highlighted() const { return m_highlighted; }
    void SetHighlighted(bool value);

    /// The first picture of a state wins on lookup.
    void AddStateImage(const TSkinGuiButtonStateImage& stateImage);
    const std::vector<TSkinGuiButtonStateImage>& StateImages() const { return m_stateImages; }
    /// The picture of `state` (custom states by id, ignoring case); null when there is none.
    const TSkinGuiButtonStateImage* FindStateImage(TSkinGuiButtonStateTyp state,
                                                   const QString& customId = {}) const;

    // The highlight frame.
    int RoundEdgeWidth() const { return m_roundEdgeWidth; }
    int RoundEdgeHeight() const { return m_roundEdgeHeight; }
    void SetRoundEdge(int width, int height);
    int FrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(int width) { m_frameWidth = width; }
    const QColor& FrameColor() const { return m_frameColor; }
    void SetFrameColor(const QColor& color) { m_frameColor = color; }
    bool ShowHighlightFrame() const { return m_showHighlightFrame; }
    void SetShowHighlightFrame(bool value) { m_showHighlightFrame = value; }

private:
    void DrawHighlightFrame(QPainter& target) const;

    int m_roundEdgeWidth = 0;
    int m_roundEdgeHeight = 0;
    int m_frameWidth = 0;
    QColor m_frameColor = Qt::black;
    bool m_showHighlightFrame = true;
    bool m_highlighted = false;
    std::vector<TSkinGuiButtonStateImage> m_stateImages;
    bool m_checked = false;
    QString m_customStateId;
};

} // namespace kvr
