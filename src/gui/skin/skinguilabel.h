#pragma once

// A text drawn by the skin.

#include <QColor>
#include <QFont>

#include "gui/skin/skinguicontrol.h"

namespace kvr {

enum TAlignment
{
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2,
};

/// A caption in its bounds: aligned, optionally word-wrapped, "&" shown as it is; on its own colour
/// or transparent; embossed when disabled.
class TSkinGuiLabel : public TSkinGuiControl
{
public:
    TSkinGuiLabel();

    QString ClassName() const override { return QStringLiteral("TSkinGuiLabel"); }
    void Draw(QPainter& target) override;

    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& text);
    const QColor& Color() const { return m_color; }
    /// Sets the colour and makes the label opaque.
    void SetColor(const QColor& value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value) { m_wordWrap = value; }
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value) { m_alignment = value; }
    QFont& Font() { return m_font; }
    const QColor& FontColor() const { return m_fontColor; }
    void SetFontColor(const QColor& color) { m_fontColor = color; }

private:
    QString m_caption;
    QFont m_font;
    QColor m_fontColor = Qt::black;
    TAlignment m_alignment = taLeftJustify;
    bool m_transparent = false;
    QColor m_color = Qt::black;
    bool m_wordWrap = false;
};

} // namespace kvr
