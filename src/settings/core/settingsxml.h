#pragma once

// Reading and writing the child elements of a settings document.

#include <QDomElement>
#include <QString>

namespace kvr {

/// Child-element helpers shared by the settings classes: reading with the settings' missing-child
/// rule, writing into the stored document (creating what is missing), and the additions of upgrade steps.
class TSettingsXml
{
public:
    TSettingsXml() = delete;

    /// The direct child element `name`. When missing: with `required`, the Warning line and the error
    /// "Child <name> not found" of TSettings::ReadChildValue; otherwise a null element.
    static QDomElement Child(const QDomElement& parent, const QString& name, bool required);
    /// TSettings::ReadChildValue read as a boolean ("True"/"False" in any case, or a number).
    static bool ReadBool(const QDomElement& parent, const QString& name, bool defaultValue,
                         bool required = false);
    /// A boolean attribute; missing or empty gives `defaultValue`.
    static bool ReadBoolAttribute(const QDomElement& element, const QString& name, bool defaultValue);

    /// The direct child element `name`, appended at the end of `parent` when there is none.
    static QDomElement FindOrAppend(QDomElement& parent, const QString& name);
    /// Replaces the content of `element` by `text`.
    static void SetElementText(QDomElement& element, const QString& text);
    /// Sets the text of the child `name`, appending the child when it is missing.
    static QDomElement WriteText(QDomElement& parent, const QString& name, const QString& text);
    static QDomElement WriteBool(QDomElement& parent, const QString& name, bool value);

    /// For upgrade steps: appends the child `name` with `text` unless `parent` has one already, which
    /// then keeps its value. Returns the child.
    static QDomElement AddChild(QDomElement& parent, const QString& name, const QString& text = QString());
};

} // namespace kvr
