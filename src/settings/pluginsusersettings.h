#pragma once

// The plugins element of the user settings.

#include <QDomDocument>
#include <QDomElement>

namespace kvr {

/// The plugins element of user.xml. Its content belongs to the plugins (their own settings, the
/// advanced mode, the explorer settings) and may be changed by a plugin in user.zip itself; it is
/// kept as read and written back unchanged.
class TPluginsUserSettings
{
public:
    TPluginsUserSettings();

    /// Keeps a copy of the element's attributes and children; a null element means none.
    void Load(const QDomElement& plugins);
    /// Replaces the attributes and children of `plugins` by the kept ones.
    void Save(QDomElement& plugins) const;

    /// The kept element (an empty plugins element before the first Load).
    QDomElement Element() const;

private:
    QDomDocument m_store;
};

} // namespace kvr
