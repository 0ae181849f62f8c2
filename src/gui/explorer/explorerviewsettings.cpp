/*
 * Turns the skin's "name=value" lines into the settings for one display. FromSkin builds the
 * property names for that display and reads them through Value and Number, and anything missing or
 * unreadable leaves a default or 0.
 */
#include "gui/explorer/explorerviewsettings.h"

#include "gui/skinlayout/skincolor.h"

namespace kvr {

namespace {

// The first matching line wins, and only its first equals sign splits it, so a value may contain
// more of them. " Thumb.Small.Width = 90" gives "90" for thumb.small.width; a line that begins
// with the equals sign is passed over.
QString Value(const QStringList& properties, const QString& name)
{
    for (const QString& line : properties) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// The whole value must be a number: "90" gives 90, "90px" gives 0. Negative numbers pass
// unchanged.
int Number(const QStringList& properties, const QString& name)
{
    bool ok = false;
    const int value = Value(properties, name).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TExplorerViewSettings TExplorerViewSettings::FromSkin(TExplorerDisplay display, const QStringList& properties)
{
    TExplorerViewSettings result;
    result.Display = display;
    if (display == TExplorerDisplay::Details) {
        result.PreviewWidth = Number(properties, QStringLiteral("details.previewHeight"));
        result.PreviewHeight = Number(properties, QStringLiteral("details.previewWidth"));
    } else {
        const QString size = TPluginsUserSettingsExplorer::DisplayToThumbSize(display);
        const int width = Number(properties, QStringLiteral("thumb.%1.width").arg(size));
        const int height = Number(properties, QStringLiteral("thumb.%1.height").arg(size));
        // One missing side discards the other too: a width of 90 without a height gives 70 x 70,
        // not 90 x 70.
        result.ThumbSize =
            width == 0 || height == 0 ? QSize(DefaultThumbSize, DefaultThumbSize) : QSize(width, height);
        result.PreviewWidth = Number(properties, QStringLiteral("thumb.%1.previewWidth").arg(size));
        result.PreviewHeight = Number(properties, QStringLiteral("thumb.%1.previewHeight").arg(size));
    }
    const QString background = Value(properties, QStringLiteral("preview.backgroundColor"));
    QColor colour;
    // A colour that cannot be parsed is dropped, so PreviewBackground stays invalid as if the skin
    // named none.
    if (!background.isEmpty() && TSkinColor::TryParse(background, colour))
        result.PreviewBackground = colour;
    return result;
}

bool TExplorerViewSettings::operator==(const TExplorerViewSettings& other) const
{
    return Display == other.Display && ThumbSize == other.ThumbSize && PreviewWidth == other.PreviewWidth &&
           PreviewHeight == other.PreviewHeight && PreviewBackground == other.PreviewBackground;
}

} // namespace kvr
