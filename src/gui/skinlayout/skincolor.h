#pragma once

// Colours written in skin files.

#include <QColor>
#include <QString>

namespace kvr {

/// Turns the Delphi colour texts of skin files (names, $00BBGGRR numbers, system colours) into QColor.
class TSkinColor
{
public:
    TSkinColor() = delete;

    /// A colour name such as "clBtnFace" (any case) or a number, decimal or hexadecimal after "$" or
    /// "0x", laid out as $00BBGGRR; system colours ($80000000 or $FF000000 + a Windows index) come from
    /// the application's palette. clNone and clDefault give an invalid colour. Any other text raises
    /// "'<text>' is not a valid integer value".
    static QColor Parse(const QString& text);
    /// Parse without raising; `color` is left alone when the text is no colour.
    static bool TryParse(const QString& text, QColor& color) noexcept;
};

} // namespace kvr
