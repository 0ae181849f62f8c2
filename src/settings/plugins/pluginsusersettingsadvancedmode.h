#pragma once

// The plugins' advanced-mode settings in user.xml.

#include <QDomElement>
#include <QString>

namespace kvr {

/// How the plugins may change layouts in advanced mode.
enum class TPluginsLayoutDisabled
{
    None = 0,
    Forbidden = 1,
    Disabled = 2,
};

/// The advancedMode element of user.xml's plugins element: values the plugins read and write; the
/// program only loads and saves them. Children it does not know stay in the element on save.
class TPluginsUserSettingsAdvancedMode
{
public:
    /// active, grid/active and grid/visible are required; imageareaseparation keeps its value when
    /// absent; an absent or unknown grid/layoutDisabled means none. Errors are wrapped in
    /// "TPluginsUserSettingsAdvancedMode.Load".
    void Load(const QDomElement& element);
    /// Errors are wrapped in "TPluginsUserSettingsAdvancedMode.Save".
    void Save(QDomElement& element) const;
    void Assign(const TPluginsUserSettingsAdvancedMode& other) { *this = other; }

    /// "none", "forbidden", "disabled".
    static QString LayoutDisabledToText(TPluginsLayoutDisabled value);
    /// Ignoring case; every other text is none.
    static TPluginsLayoutDisabled LayoutDisabledFromText(const QString& text);

    bool Active = false;
    bool ImageAreaSeparation = false;
    bool GridActive = true;
    bool GridVisible = true;
    TPluginsLayoutDisabled LayoutDisabled = TPluginsLayoutDisabled::None;
};

} // namespace kvr
