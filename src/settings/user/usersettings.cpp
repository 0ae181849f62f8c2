/*
 * Maps the user's settings document to members and back, handing each group's child element to the
 * part object that owns it. The base class drives loading and saving; the overrides here add
 * owner-only access to the archive afterwards. The dealer is held apart from the XML mapping in
 * this code: it is set through SetHaendler, which notifies listeners, and checked against one
 * lookup shared by all instances.
 */
#include "settings/user/usersettings.h"

#include <QDomDocument>
#include <QFile>

#include "settings/core/settingsxml.h"
#include "system/exception.h"
#include "system/fixedformat.h"

namespace kvr {

namespace {

TUserSettings::HaendlerLookup& InstalledLookup()
{
    // Built on the first call, so a lookup can be installed even during static initialisation of
    // another source file.
    static TUserSettings::HaendlerLookup lookup;
    return lookup;
}

const QString kTransportMedia = QStringLiteral("transportmedia");
const QString kForceTermination = QStringLiteral("forcetermination");
const QString kDebugLog = QStringLiteral("debuglog");
const QString kDirectsmileVersion = QStringLiteral("directsmileversion");
const QString kPluginProjectTemplateVersion = QStringLiteral("pluginprojecttemplateversion");
const QString kInternet = QStringLiteral("internet");
const QString kRecorder = QStringLiteral("recorder");
const QString kDirectoryExport = QStringLiteral("directoryexport");
const QString kAdobeRgb = QStringLiteral("adobergb");
const QString kRessourceLimitWarning = QStringLiteral("ressourceLimitWarning");
const QString kWorkingDirectory = QStringLiteral("workingdirectory");
const QString kPlugins = QStringLiteral("plugins");

/// Writes the child only when the document has it already.
void WriteIfPresent(QDomElement& root, const QString& name, const QString& text)
{
    // The element found is a handle to the node in the document, so changing it changes the
    // document itself.
    QDomElement child = root.firstChildElement(name);
    if (!child.isNull())
        TSettingsXml::SetElementText(child, text);
}

} // namespace

TUserSettings::TUserSettings() : TUserSettings(std::make_unique<TInternetUserSettings>()) {}

// Takes ownership of the part. It must not be null, because ReadXml, WriteXml and Internet()
// dereference it without a check.
TUserSettings::TUserSettings(std::unique_ptr<TInternetUserSettings> internet)
    : m_internet(std::move(internet))
{
}

TUserSettings::~TUserSettings() = default;

const TSettingsDescriptor& TUserSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TUserSettings"), QStringLiteral("user.zip"),
                                                true};
    return descriptor;
}

const TSettingsDescriptor& TUserSettings::Descriptor() const
{
    return ClassDescriptor();
}

TTransportMedia TUserSettings::TransportMediaFromText(const QString& text)
{
    // No trimming or case folding happens, so "Internet" with a capital falls through to Disc,
    // just as "cdrom" and an empty text do.
    if (text == QLatin1String("internet"))
        return TTransportMedia::Internet;
    if (text == QLatin1String("directory"))
        return TTransportMedia::Directory;
    return TTransportMedia::Disc;
}

QString TUserSettings::TransportMediaToText(TTransportMedia media)
{
    // There is no default label, which lets the compiler warn when an enumerator is added without
    // a text. Disc leaves the switch and shares the final return with any out-of-range value.
    switch (media) {
    case TTransportMedia::Internet:
        return QStringLiteral("internet");
    case TTransportMedia::Directory:
        return QStringLiteral("directory");
    case TTransportMedia::Disc:
        break;
    }
    return QStringLiteral("cdrom");
}

void TUserSettings::Load()
{
    // The permissions are set after the inherited call, so they apply to the archive as that call
    // leaves it. If it throws, they are not touched.
    TSettings::Load();
    RestrictArchiveToOwner();
}

void TUserSettings::Save()
{
    TSettings::Save();
    RestrictArchiveToOwner();
}

void TUserSettings::RestrictArchiveToOwner() const
{
    // Read and write for the owner alone is mode 0600 on Unix. A missing archive is skipped, since
    // there is nothing to protect yet.
    const QString path = ArchivePath();
    if (QFile::exists(path))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TUserSettings::ReadXml(const QDomDocument& document)
{
    // Every member mapped here is assigned on each read, with a default where a value is missing,
    // so Reload does not leave values from the earlier document behind.
    const QDomElement root = document.documentElement();
    TransportMedia = TransportMediaFromText(ReadChildValue(root, kTransportMedia, QString(), true));
    ForceTermination = TSettingsXml::ReadBool(root, kForceTermination, false);
    DebugLog = TSettingsXml::ReadBool(root, kDebugLog, false);
    DirectsmileVersion = ReadChildValue(root, kDirectsmileVersion, QString());
    PluginProjectTemplateVersion = ReadChildValue(root, kPluginProjectTemplateVersion, QString());

    m_internet->ReadXml(TSettingsXml::Child(root, kInternet, true));
    m_recorder.ReadXml(TSettingsXml::Child(root, kRecorder, true));
    m_directoryExport.ReadXml(TSettingsXml::Child(root, kDirectoryExport, true));
    m_adobeRgb.ReadXml(TSettingsXml::Child(root, kAdobeRgb, true));
    m_ressourceLimitWarning.ReadXml(TSettingsXml::Child(root, kRessourceLimitWarning, true));

    // A missing element must reset the pattern explicitly, or a reload would keep the old one. The
    // empty pattern then resolves to the home folder.
    const QDomElement workingDirectory = root.firstChildElement(kWorkingDirectory);
    if (workingDirectory.isNull())
        m_workingDirectory.SetPattern(QString());
    else
        m_workingDirectory.ReadXml(workingDirectory);

    // Without a plugins element this passes a null QDomElement, so Load has to cope with one.
    m_plugins.Load(root.firstChildElement(kPlugins));

    // The e-mail address sits one level deeper, in user/email. It is only read; WriteXml leaves
    // that element alone.
    const QDomElement user = root.firstChildElement(QStringLiteral("user"));
    Email = user.isNull() ? QString() : ReadChildValue(user, QStringLiteral("email"), QString());
}

void TUserSettings::WriteXml(QDomDocument& document)
{
    QDomElement root = document.documentElement();
    TSettingsXml::WriteText(root, kTransportMedia, TransportMediaToText(TransportMedia));
    TSettingsXml::WriteBool(root, kForceTermination, ForceTermination);
    // These three values reach the document only if it already holds their elements. With no
    // debuglog element, for example, setting DebugLog to true lasts for this run and the next load
    // gives false again.
    WriteIfPresent(root, kDebugLog, TFixedFormat::BoolToText(DebugLog));
    WriteIfPresent(root, kDirectsmileVersion, DirectsmileVersion);
    WriteIfPresent(root, kPluginProjectTemplateVersion, PluginProjectTemplateVersion);

    QDomElement internet = TSettingsXml::Child(root, kInternet, true);
    m_internet->WriteXml(internet);
    QDomElement recorder = TSettingsXml::Child(root, kRecorder, true);
    m_recorder.WriteXml(recorder);
    QDomElement directoryExport = TSettingsXml::Child(root, kDirectoryExport, true);
    m_directoryExport.WriteXml(directoryExport);
    QDomElement adobeRgb = TSettingsXml::Child(root, kAdobeRgb, true);
    m_adobeRgb.WriteXml(adobeRgb);
    QDomElement warning = TSettingsXml::Child(root, kRessourceLimitWarning, true);
    m_ressourceLimitWarning.WriteXml(warning);

    // ReadXml accepts a document without these two elements, so writing uses FindOrAppend for them
    // instead of Child.
    QDomElement workingDirectory = TSettingsXml::FindOrAppend(root, kWorkingDirectory);
    m_workingDirectory.WriteXml(workingDirectory);
    QDomElement plugins = TSettingsXml::FindOrAppend(root, kPlugins);
    m_plugins.Save(plugins);
}

void TUserSettings::SetHaendler(std::optional<int> haendlerId)
{
    // The id is stored before the notification, so a listener that calls HaendlerId() sees the new
    // dealer.
    m_haendlerId = haendlerId;
    m_haendlerChanged.Notify();
}

void TUserSettings::SetHaendlerLookup(HaendlerLookup lookup)
{
    // Replaces the lookup for every TUserSettings object at once; passing an empty function
    // removes it.
    InstalledLookup() = std::move(lookup);
}

bool TUserSettings::IsKnownHaendler(int haendlerId)
{
    const HaendlerLookup& lookup = InstalledLookup();
    // The test for an empty function comes first because calling an empty std::function throws
    // std::bad_function_call.
    return !lookup || lookup(haendlerId);
}

QString TUserSettings::GetEmail() const
{
    return Email.isEmpty() ? QStringLiteral("notavailable") : Email;
}

QString TUserSettings::GetSenderCountry() const
{
    throw Exception(ClassName() + QStringLiteral(".GetSenderCountry: not supported"));
}

} // namespace kvr
