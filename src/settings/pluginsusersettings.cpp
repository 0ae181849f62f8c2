/*
 * Keeps a private copy of an XML element in its own document, so the content outlives the document
 * it was loaded from. Load and Save both empty the target and then copy attributes and children
 * into it.
 */
#include "settings/pluginsusersettings.h"

#include <QDomNamedNodeMap>
#include <QStringList>

namespace kvr {

namespace {

const QString kPlugins = QStringLiteral("plugins");

void RemoveContent(QDomElement& element)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    // The map is live and shrinks with each removal, so the names are collected before any
    // attribute is removed.
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names << attributes.item(i).nodeName();
    for (const QString& name : names)
        element.removeAttribute(name);
}

void CopyContent(const QDomElement& from, QDomElement& to)
{
    QDomDocument target = to.ownerDocument();
    const QDomNamedNodeMap attributes = from.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        const QDomAttr attribute = attributes.item(i).toAttr();
        to.setAttribute(attribute.name(), attribute.value());
    }
    // A node belongs to one document, hence the deep import before appending.
    for (QDomNode child = from.firstChild(); !child.isNull(); child = child.nextSibling())
        to.appendChild(target.importNode(child, true));
}

} // namespace

TPluginsUserSettings::TPluginsUserSettings()
{
    m_store.appendChild(m_store.createElement(kPlugins));
}

void TPluginsUserSettings::Load(const QDomElement& plugins)
{
    QDomElement kept = m_store.documentElement();
    RemoveContent(kept);
    if (!plugins.isNull())
        CopyContent(plugins, kept);
}

void TPluginsUserSettings::Save(QDomElement& plugins) const
{
    RemoveContent(plugins);
    CopyContent(m_store.documentElement(), plugins);
}

QDomElement TPluginsUserSettings::Element() const
{
    // The handle shares the stored node: edits made through it are part of the next Save.
    return m_store.documentElement();
}

} // namespace kvr
