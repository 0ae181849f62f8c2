/*
 * Turns a colour text into a QColor in two stages. Parse first reduces the text to a 32-bit value,
 * trying the names before the numbers, and ColorOf then decides between no colour, a palette
 * colour and plain RGB. System colours are looked up in the application palette at the time of the
 * call, so a QColor obtained earlier does not follow a later palette change.
 */
#include "gui/skinlayout/skincolor.h"

#include <array>
#include <optional>

#include <QGuiApplication>
#include <QPalette>

#include "system/exception.h"

namespace kvr {

namespace {

// ColorOf compares these two as whole values before it looks at any byte. Without that test clNone
// would come out as white and clDefault as black.
constexpr quint32 kClNone = 0x1FFFFFFF;
constexpr quint32 kClDefault = 0x20000000;

// A name paired with a value in the same layout as the numeric texts, so that both kinds take the
// same way through ColorOf.
struct NamedColor
{
    const char* name;
    quint32 value;
};

// The values as Delphi stores them: $00BBGGRR, or a system colour.
constexpr std::array<NamedColor, 52> kNamedColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", kClNone},
    {"clDefault", kClDefault},
    {"clScrollBar", 0xFF000000},
    {"clBackground", 0xFF000001},
    {"clActiveCaption", 0xFF000002},
    {"clInactiveCaption", 0xFF000003},
    {"clMenu", 0xFF000004},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clMenuText", 0xFF000007},
    {"clWindowText", 0xFF000008},
    {"clCaptionText", 0xFF000009},
    {"clActiveBorder", 0xFF00000A},
    {"clInactiveBorder", 0xFF00000B},
    {"clAppWorkSpace", 0xFF00000C},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clBtnFace", 0xFF00000F},
    {"clBtnShadow", 0xFF000010},
    {"clGrayText", 0xFF000011},
    {"clBtnText", 0xFF000012},
    {"clInactiveCaptionText", 0xFF000013},
    {"clBtnHighlight", 0xFF000014},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clInfoText", 0xFF000017},
    {"clInfoBk", 0xFF000018},
    {"clHotLight", 0xFF00001A},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuBar", 0xFF00001E},
}};

std::optional<quint32> NamedValue(const QString& text)
{
    for (const NamedColor& entry : kNamedColors)
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    return std::nullopt;
}

// A number as Delphi's StrToInt reads it, taken as the 32 bits of a TColor.
std::optional<quint32> NumberValue(const QString& text)
{
    bool ok = false;
    // 64 bits hold negative numbers as well as values up to $FFFFFFFF, so the range can be checked
    // before narrowing.
    qint64 value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    // The range covers both the signed and the unsigned spelling of 32 bits: "-16777201" and
    // "$FF00000F" give the same value, that of clBtnFace. A lone "$" leaves no digits and fails
    // through `ok`.
    if (!ok || value < -0x80000000LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<quint32>(value);
}

// Maps a Windows system colour index to the nearest palette role. The palette has fewer roles than
// Windows has indices, so several indices share one. Index 25 has no case and takes the default.
QColor SystemColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0: // scroll bar
        return palette.color(QPalette::Midlight);
    case 1:  // desktop
    case 4:  // menu
    case 30: // menu bar
        return palette.color(QPalette::Window);
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return palette.color(QPalette::Highlight);
    case 3:  // inactive caption
    case 12: // application workspace
    case 28: // gradient of the inactive caption
        return palette.color(QPalette::Mid);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6:  // window frame
    case 21: // 3D dark shadow
        return palette.color(QPalette::Shadow);
    case 7: // menu text
        return palette.color(QPalette::WindowText);
    case 8: // window text
        return palette.color(QPalette::Text);
    case 9:  // caption text
    case 14: // highlight text
        return palette.color(QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return palette.color(QPalette::Button);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    // This case names the disabled group explicitly; the others use the palette's current group.
    case 17: // gray text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 19: // inactive caption text
    case 22: // 3D light
        return palette.color(QPalette::Midlight);
    case 20: // button highlight
        return palette.color(QPalette::Light);
    case 23: // info text
        return palette.color(QPalette::ToolTipText);
    case 24: // info background
        return palette.color(QPalette::ToolTipBase);
    case 26: // hot light
        return palette.color(QPalette::Link);
    default:
        // Windows answers black for an index it does not know.
        return QColor(Qt::black);
    }
}

QColor ColorOf(quint32 value)
{
    if (value == kClNone || value == kClDefault)
        return QColor();
    const quint32 high = value >> 24;
    // Both high bytes mark a system colour, and only the lowest byte is the index: $8000000F and
    // $FF00000F both reach index 15, the button face.
    if (high == 0x80 || high == 0xFF)
        return SystemColor(static_cast<int>(value & 0xFF));
    // Red sits in the lowest byte, the reverse of the usual RRGGBB: clSkyBlue, 0xF0CAA6, becomes
    // red 166, green 202, blue 240. Any other high byte is ignored and does not become alpha.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

} // namespace

QColor TSkinColor::Parse(const QString& text)
{
    // Blanks around the text are tolerated, but the error message quotes it untrimmed.
    const QString trimmed = text.trimmed();
    std::optional<quint32> value = NamedValue(trimmed);
    if (!value)
        value = NumberValue(trimmed);
    if (!value)
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return ColorOf(*value);
}

// True means that the text was understood, not that there is a colour to paint: "clNone" returns
// true and sets `color` to an invalid QColor. Callers that need a real colour must test isValid as
// well.
bool TSkinColor::TryParse(const QString& text, QColor& color) noexcept
{
    try {
        // The assignment happens only after Parse has returned, which is what keeps `color`
        // unchanged on an error.
        color = Parse(text);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace kvr
