/*
 * Reads and edits child elements of a settings document. A QDomElement is a handle to a shared
 * node, so changing a returned child changes the document itself. Child and ReadBool leave a
 * missing required child to TSettings::ReadChildValue, which logs and raises. WriteText and
 * WriteBool go through FindOrAppend and SetElementText, whereas AddChild never alters a child that
 * is already there.
 */
#include "settings/core/settingsxml.h"

#include <QDomDocument>
#include <QDomText>

#include "settings/core/settings.h"
#include "system/fixedformat.h"

namespace kvr {

QDomElement TSettingsXml::Child(const QDomElement& parent, const QString& name, bool required)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull() && required)
        TSettings::ReadChildValue(parent, name, QString(), true); // logs and raises
    // Null is possible only for an optional child, since the required case has raised by now.
    return child;
}

bool TSettingsXml::ReadBool(const QDomElement& parent, const QString& name, bool defaultValue, bool required)
{
    return TFixedFormat::TextToBool(
        TSettings::ReadChildValue(parent, name, TFixedFormat::BoolToText(defaultValue), required));
}

bool TSettingsXml::ReadBoolAttribute(const QDomElement& element, const QString& name, bool defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : TFixedFormat::TextToBool(text);
}

QDomElement TSettingsXml::FindOrAppend(QDomElement& parent, const QString& name)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    return child;
}

void TSettingsXml::SetElementText(QDomElement& element, const QString& text)
{
    // Nested elements and comments go as well as text, so this suits leaf elements only.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

QDomElement TSettingsXml::WriteText(QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement child = FindOrAppend(parent, name);
    SetElementText(child, text);
    return child;
}

QDomElement TSettingsXml::WriteBool(QDomElement& parent, const QString& name, bool value)
{
    return WriteText(parent, name, TFixedFormat::BoolToText(value));
}

QDomElement TSettingsXml::AddChild(QDomElement& parent, const QString& name, const QString& text)
{
    QDomElement child = parent.firstChildElement(name);
    // Running an upgrade step twice is harmless: the second run returns here and ignores `text`.
    if (!child.isNull())
        return child;
    child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    SetElementText(child, text);
    return child;
}

} // namespace kvr
