/*
 * Removes and appends direct children of a DOM element, so a caller can replace its own entries
 * and leave the rest.
 */
#include "settings/plugins/pluginsxml.h"

#include <QDomDocument>

#include "settings/core/settingsxml.h"

namespace kvr {

void TPluginsXml::RemoveChildren(QDomElement& element, std::initializer_list<QString> names)
{
    for (const QString& name : names) {
        // The search restarts at the parent each time, since a removed child no longer leads to
        // its siblings.
        for (QDomElement child = element.firstChildElement(name); !child.isNull();
             child = element.firstChildElement(name))
            element.removeChild(child);
    }
}

QDomElement TPluginsXml::AppendElement(QDomElement& parent, const QString& name)
{
    return parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
}

QDomElement TPluginsXml::AppendText(QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement child = AppendElement(parent, name);
    TSettingsXml::SetElementText(child, text);
    return child;
}

} // namespace kvr
