#pragma once

// The screen size the skins are laid out for.

#include <QString>

namespace kvr {

/// A width and height in pixels. A resolution parsed from a text (the command line) is fixed and
/// no longer follows the display.
class TScreenResolution
{
public:
    TScreenResolution() = default;
    /// Parses `text` when it is not empty (see Parse).
    explicit TScreenResolution(const QString& text);
    static TScreenResolution CreateSize(int width, int height);

    /// "[Width]x[Height]", the "x" in either case. Raises "Value %s is not a valid resolution string
    /// [Width]x[Height]" unless there are exactly two parts, and a conversion error for a part that
    /// is not a number. Sets Fixed.
    void Parse(const QString& text);
    /// Takes the new size unless fixed or unchanged; returns whether it changed.
    bool SetSize(int width, int height);
    /// Whether `other` is at least as wide and at least as high.
    bool Fits(const TScreenResolution& other) const;
    /// "%dx%d".
    QString AsString() const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Fixed() const { return m_fixed; }

private:
    int m_width = 0;
    int m_height = 0;
    bool m_fixed = false;
};

} // namespace kvr
