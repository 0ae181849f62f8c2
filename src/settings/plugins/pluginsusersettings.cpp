/*
 * Keeps the settings of all plugins together with the advanced mode and the explorer, and maps
 * them to the plugins element. Save first takes the known children out of the element and then
 * appends them again in a fixed order, reusing the old elements so that foreign content inside
 * them survives. The other methods look up, add and remove entries in the list.
 */
#include "settings/plugins/pluginsusersettings.h"

#include <vector>

#include <QDomDocument>
#include <QDomNode>

#include "system/exception.h"

namespace kvr {

namespace {

const QString kClass = QStringLiteral("TPluginsUserSettings");
const QString kPlugin = QStringLiteral("plugin");
const QString kAdvancedMode = QStringLiteral("advancedMode");
const QString kExplorer = QStringLiteral("explorer");

bool IsPluginElement(const QDomNode& node)
{
    return node.isElement() && node.nodeName().compare(kPlugin, Qt::CaseInsensitive) == 0;
}

/// Takes the first child `name` out of `parent` (a new element when there is none); further children
/// of that name go as well.
QDomElement TakeChild(QDomElement& parent, const QString& name)
{
    // A QDomElement is a handle to a shared node, so the taken element keeps its content after it
    // is removed from the parent.
    QDomElement taken = parent.firstChildElement(name);
    if (taken.isNull())
        return parent.ownerDocument().createElement(name);
    parent.removeChild(taken);
    for (QDomElement extra = parent.firstChildElement(name); !extra.isNull();
         extra = parent.firstChildElement(name))
        parent.removeChild(extra);
    return taken;
}

} // namespace

void TPluginsUserSettings::Load(const QDomElement& plugins)
{
    m_plugins.Load(plugins, XmlObjectFactory<TPluginConcreteUserSettings>(), false, false, kPlugin);
    const QDomElement advancedMode = plugins.firstChildElement(kAdvancedMode);
    if (!advancedMode.isNull())
        m_advancedMode.Load(advancedMode);
    const QDomElement explorer = plugins.firstChildElement(kExplorer);
    if (!explorer.isNull())
        m_explorer.Load(explorer);
}

void TPluginsUserSettings::Save(QDomElement& plugins) const
{
    // The plugin elements there are now, to be written over by the entry of the same id.
    std::vector<QDomElement> stored;
    for (QDomNode node = plugins.firstChild(); !node.isNull();) {
        // Fetched before the removal, because a removed node has no next sibling and the loop
        // would end early.
        const QDomNode next = node.nextSibling();
        if (IsPluginElement(node))
            stored.push_back(plugins.removeChild(node).toElement());
        node = next;
    }
    QDomElement advancedMode = TakeChild(plugins, kAdvancedMode);
    QDomElement explorer = TakeChild(plugins, kExplorer);

    try {
        for (int i = 0; i < Count(); ++i) {
            const TPluginConcreteUserSettings& setting = Item(i);
            QDomElement element;
            for (QDomElement& candidate : stored) {
                // The id is compared with case here, unlike in FindPluginSetting: an entry "Foo"
                // does not take over a stored element "foo" but gets a new one.
                if (!candidate.isNull() && candidate.attribute(QStringLiteral("id")) == setting.Id) {
                    element = candidate;
                    // Marks the element as used. A second entry with the same id then takes the
                    // next stored match or a new element instead of overwriting this one.
                    candidate = QDomElement();
                    break;
                }
            }
            // Stored elements were matched ignoring case, so one named "Plugin" is renamed to
            // "plugin" here.
            if (element.isNull())
                element = plugins.ownerDocument().createElement(kPlugin);
            else
                element.setTagName(kPlugin);
            plugins.appendChild(element);
            setting.Save(element);
        }
    } catch (const std::exception& e) {
        throw ApplicationException(kClass + QStringLiteral(".Save: ObjectNodeName = ") + kPlugin, e);
    }
    plugins.appendChild(advancedMode);
    m_advancedMode.Save(advancedMode);
    plugins.appendChild(explorer);
    m_explorer.Save(explorer);
}

TPluginConcreteUserSettings&
TPluginsUserSettings::AddPluginSetting(std::unique_ptr<TPluginConcreteUserSettings> setting)
{
    // Taken before the move, which leaves the pointer null; the object itself stays at its
    // address. The setting must not be null.
    TPluginConcreteUserSettings& added = *setting;
    m_plugins.Add(std::move(setting));
    return added;
}

TPluginConcreteUserSettings* TPluginsUserSettings::FindPluginSetting(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        TPluginConcreteUserSettings& setting = Item(i);
        if (setting.Id.compare(id, Qt::CaseInsensitive) == 0)
            return &setting;
    }
    return nullptr;
}

void TPluginsUserSettings::RemovePluginSetting(const QString& id)
{
    // Returns right after the deletion, so the shifted indexes do no harm and later entries with
    // the same id stay.
    for (int i = 0; i < Count(); ++i)
        if (Item(i).Id.compare(id, Qt::CaseInsensitive) == 0) {
            m_plugins.Delete(i);
            return;
        }
}

// The reference points into the list and holds only as long as the entry stays there.
TPluginConcreteUserSettings& TPluginsUserSettings::GetPluginSetting(const QString& id) const
{
    TPluginConcreteUserSettings* setting = FindPluginSetting(id);
    if (!setting)
        throw Exception(
            QStringLiteral("%1.GetPluginSetting: Pluginsetting for id %2 not found").arg(kClass, id));
    return *setting;
}

// Gives write access even though the method is const, since the entries are separate objects held
// by the list.
TPluginConcreteUserSettings& TPluginsUserSettings::Item(int index) const
{
    return *m_plugins.ItemAs<TPluginConcreteUserSettings>(index);
}

} // namespace kvr
