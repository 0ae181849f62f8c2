/*
 * Moves one plugin's settings between memory and its XML element, and copies and compares them.
 * Load and Save work with the same child and attribute names, so Load finds what Save wrote. Save
 * replaces the children it knows and does not touch the rest of the element. Assign throws when
 * given an object of another class, whereas Equals just answers false.
 */
#include "settings/plugins/pluginconcreteusersettings.h"

#include <QDomDocument>
#include <QStringList>

#include "settings/plugins/pluginsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

const QString kId = QStringLiteral("id");
const QString kWorkingDirectory = QStringLiteral("workingdirectory");
const QString kLastProjectNumber = QStringLiteral("lastprojectnumber");
const QString kOptions = QStringLiteral("options");
const QString kOption = QStringLiteral("option");
const QString kName = QStringLiteral("name");

const TPluginConcreteUserSettings& Same(const IXmlObject& object)
{
    const auto* settings = dynamic_cast<const TPluginConcreteUserSettings*>(&object);
    if (!settings)
        throw Exception(QStringLiteral("TPluginConcreteUserSettings: object of another class"));
    return *settings;
}

} // namespace

void TPluginConcreteUserSettings::Load(const QDomElement& element)
{
    Guarded(QStringLiteral("TPluginConcreteUserSettings.Load"), [&] {
        Id = element.attribute(kId);
        // Like the project number below, the working folder keeps its present value when its child
        // is absent.
        const QDomElement workingDirectory = element.firstChildElement(kWorkingDirectory);
        if (!workingDirectory.isNull())
            WorkingDirectory.ReadXml(workingDirectory);
        const QDomElement lastProjectNumber = element.firstChildElement(kLastProjectNumber);
        if (!lastProjectNumber.isNull())
            LastProjectNumber = int(TFixedFormat::TextToInt(lastProjectNumber.text()));
        // Emptied before reading, so a second Load does not double the options. Without an options
        // element the loop below finds nothing and the list stays empty.
        Options.clear();
        const QDomElement options = element.firstChildElement(kOptions);
        for (QDomElement option = options.firstChildElement(kOption); !option.isNull();
             option = option.nextSiblingElement(kOption))
            Options.push_back({option.attribute(kName), option.text()});
    });
}

void TPluginConcreteUserSettings::Save(QDomElement& element) const
{
    Guarded(QStringLiteral("TPluginConcreteUserSettings.Save"), [&] {
        element.setAttribute(kId, Id);
        // The old children go first: the calls below append, and Load reads the first child of a
        // name, so a leftover would hide the new value.
        TPluginsXml::RemoveChildren(element, {kWorkingDirectory, kLastProjectNumber, kOptions});
        QDomElement workingDirectory = TPluginsXml::AppendElement(element, kWorkingDirectory);
        WorkingDirectory.WriteXml(workingDirectory);
        TPluginsXml::AppendText(element, kLastProjectNumber, TFixedFormat::IntToText(LastProjectNumber));
        // Leaves only the lambda. The old options element is already gone, so deleted options do
        // not come back on the next Load.
        if (Options.empty())
            return;
        QDomElement options = TPluginsXml::AppendElement(element, kOptions);
        for (const TPluginOption& entry : Options)
            TPluginsXml::AppendText(options, kOption, entry.Value).setAttribute(kName, entry.Name);
    });
}

// Id and LastProjectNumber keep their values here.
void TPluginConcreteUserSettings::Initialize()
{
    WorkingDirectory = TWorkingDirectoryUserSettings();
    Options.clear();
}

void TPluginConcreteUserSettings::Assign(const IXmlObject& source)
{
    const TPluginConcreteUserSettings& other = Same(source);
    Id = other.Id;
    LastProjectNumber = other.LastProjectNumber;
    WorkingDirectory.Assign(other.WorkingDirectory);
    Options = other.Options;
}

bool TPluginConcreteUserSettings::Equals(const IXmlObject& other) const
{
    const auto* settings = dynamic_cast<const TPluginConcreteUserSettings*>(&other);
    // Options are compared through their text, so their order counts: a=1, b=2 differs from b=2,
    // a=1.
    return settings && Id == settings->Id && LastProjectNumber == settings->LastProjectNumber &&
           WorkingDirectory.Equals(settings->WorkingDirectory) && OptionsText() == settings->OptionsText();
}

QString TPluginConcreteUserSettings::OptionsText() const
{
    QStringList lines;
    for (const TPluginOption& option : Options)
        lines << option.Name + QLatin1Char('=') + option.Value;
    return lines.join(QLatin1Char('\n'));
}

} // namespace kvr
