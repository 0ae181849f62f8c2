/*
 * Holds the switches of the plugins' advanced mode and of its grid, and maps them to XML. The
 * grid's values live in a child element of their own, which Save keeps and refills. The layout
 * state is stored as a word, and LayoutDisabledFromText finds its value by comparing against what
 * LayoutDisabledToText writes, so the two cannot drift apart.
 */
#include "settings/plugins/pluginsusersettingsadvancedmode.h"

#include "settings/core/settingsxml.h"
#include "settings/plugins/pluginsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kActive = QStringLiteral("active");
const QString kImageAreaSeparation = QStringLiteral("imageareaseparation");
const QString kGrid = QStringLiteral("grid");
const QString kVisible = QStringLiteral("visible");
const QString kLayoutDisabled = QStringLiteral("layoutDisabled");

} // namespace

QString TPluginsUserSettingsAdvancedMode::LayoutDisabledToText(TPluginsLayoutDisabled value)
{
    switch (value) {
    case TPluginsLayoutDisabled::Forbidden:
        return QStringLiteral("forbidden");
    case TPluginsLayoutDisabled::Disabled:
        return QStringLiteral("disabled");
    case TPluginsLayoutDisabled::None:
        break;
    }
    // Reached for None and also for a number outside the enum, so the result is never empty.
    return QStringLiteral("none");
}

TPluginsLayoutDisabled TPluginsUserSettingsAdvancedMode::LayoutDisabledFromText(const QString& text)
{
    // None is left out because it is the result for whatever matches neither word: "DISABLED"
    // gives Disabled, while an empty or unknown text gives None. A new enum value has to be added
    // here as well as in the switch above.
    for (TPluginsLayoutDisabled value :
         {TPluginsLayoutDisabled::Forbidden, TPluginsLayoutDisabled::Disabled}) {
        if (text.compare(LayoutDisabledToText(value), Qt::CaseInsensitive) == 0)
            return value;
    }
    return TPluginsLayoutDisabled::None;
}

void TPluginsUserSettingsAdvancedMode::Load(const QDomElement& element)
{
    Guarded(QStringLiteral("TPluginsUserSettingsAdvancedMode.Load"), [&] {
        Active = TSettingsXml::ReadBool(element, kActive, false, true);
        const QDomElement separation = element.firstChildElement(kImageAreaSeparation);
        // Without this child the present value stays, unlike LayoutDisabled below.
        if (!separation.isNull())
            ImageAreaSeparation = TFixedFormat::TextToBool(separation.text());
        const QDomElement grid = TSettingsXml::Child(element, kGrid, true);
        GridActive = TSettingsXml::ReadBool(grid, kActive, true, true);
        GridVisible = TSettingsXml::ReadBool(grid, kVisible, true, true);
        // A missing child is a null element with empty text, which gives None.
        LayoutDisabled = LayoutDisabledFromText(grid.firstChildElement(kLayoutDisabled).text());
    });
}

void TPluginsUserSettingsAdvancedMode::Save(QDomElement& element) const
{
    Guarded(QStringLiteral("TPluginsUserSettingsAdvancedMode.Save"), [&] {
        // Removed first so that the appends do not leave two children of one name. The grid is not
        // in this list because its element is reused below.
        TPluginsXml::RemoveChildren(element, {kActive, kImageAreaSeparation});
        TPluginsXml::AppendText(element, kActive, TFixedFormat::BoolToText(Active));
        TPluginsXml::AppendText(element, kImageAreaSeparation, TFixedFormat::BoolToText(ImageAreaSeparation));
        // The grid element is taken over with whatever else it holds.
        QDomElement grid = element.firstChildElement(kGrid);
        if (grid.isNull())
            grid = element.ownerDocument().createElement(kGrid);
        else
            element.removeChild(grid);
        // Puts the grid behind the two children just written, so these three keep the same order
        // on each save.
        element.appendChild(grid);
        // Clears only the three known children; others in the grid stay and end up in front of the
        // new ones.
        TPluginsXml::RemoveChildren(grid, {kActive, kVisible, kLayoutDisabled});
        TPluginsXml::AppendText(grid, kActive, TFixedFormat::BoolToText(GridActive));
        TPluginsXml::AppendText(grid, kVisible, TFixedFormat::BoolToText(GridVisible));
        // Written for None too, as "none", so the child is present after each save.
        TPluginsXml::AppendText(grid, kLayoutDisabled, LayoutDisabledToText(LayoutDisabled));
    });
}

} // namespace kvr
