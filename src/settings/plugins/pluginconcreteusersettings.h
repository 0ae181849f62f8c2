#pragma once

// The settings the program keeps for one plugin in user.xml.

#include <vector>

#include <QDomElement>
#include <QString>

#include "settings/user/workingdirectoryusersettings.h"
#include "system/xmlobject.h"

namespace kvr {

/// One named option of a plugin, kept in the order the plugin wrote it.
struct TPluginOption
{
    QString Name;
    QString Value;

    bool operator==(const TPluginOption&) const = default;
};

/// One `plugin` element of user.xml's plugins element: the plugin's id, its working folder (a
/// pattern), its last project number and its options. Children and attributes it does not know stay
/// in the element when it saves itself into it.
class TPluginConcreteUserSettings : public IXmlObject
{
public:
    TPluginConcreteUserSettings() = default;
    explicit TPluginConcreteUserSettings(QString id) : Id(std::move(id)) {}

    /// The attribute id, the children workingdirectory, lastprojectnumber (the value stays when the child
    /// is absent) and options. Errors are wrapped in "TPluginConcreteUserSettings.Load".
    void Load(const QDomElement& element) override;
    /// Writes the attribute and the children; options only when there is one. Errors are wrapped in
    /// "TPluginConcreteUserSettings.Save".
    void Save(QDomElement& element) const override;
    /// A fresh working folder and no options.
    void Initialize() override;
    /// Id, last project number, working-folder pattern and options of `source`.
    void Assign(const IXmlObject& source) override;
    /// Same id (with case), last project number, working-folder pattern and options.
    bool Equals(const IXmlObject& other) const override;

    /// The options as text, one "name=value" line each.
    QString OptionsText() const;

    QString Id;
    TWorkingDirectoryUserSettings WorkingDirectory;
    int LastProjectNumber = 0;
    std::vector<TPluginOption> Options;
};

} // namespace kvr
