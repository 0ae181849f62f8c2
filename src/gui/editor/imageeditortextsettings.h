#pragma once

// The choices of the text tool.

#include <QColor>
#include <QString>

namespace kvr {

/// Font, size, colour, alignment and direction of an editor text; one remembered copy lasts for the
/// program run (an empty font name means none was accepted yet).
struct TImageEditorTextSettings
{
    enum Alignment : unsigned char
    {
        AlignLeft = 0,
        AlignRight = 1,
        AlignCenter = 2,
    };
    enum Direction : unsigned char
    {
        Horizontal = 0,
        BottomUp = 1,
        TopDown = 2,
    };

    QString fontName;
    /// Points at 96 dots per inch.
    int size = 30;
    bool bold = false;
    bool italic = false;
    QColor colour = Qt::black;
    unsigned char alignment = AlignLeft;
    unsigned char direction = Horizontal;

    /// The settings of the last accepted text.
    static TImageEditorTextSettings& Remembered();
};

} // namespace kvr
