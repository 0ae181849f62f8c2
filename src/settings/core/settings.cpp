/*
 * Loads and saves settings objects as XML documents held in password-protected archives. Loading
 * runs from the archive's bytes through parsing and the dated upgrade steps to the subclass's
 * ReadXml; saving reads the stored document again, lets WriteXml change it and writes it back.
 * Subclasses steer this through their descriptor and the virtual methods, and failures are wrapped
 * with the class name on the way up. All objects share one flag, taken from a marker file, that
 * decides whether the home folder is used.
 */
#include "settings/core/settings.h"

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QDomProcessingInstruction>
#include <QFileInfo>

#include "settings/core/installationconfig.h"
#include "settings/core/settingsarchive.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

bool DetectMarker()
{
    return QFileInfo::exists(QDir::current().filePath(QStringLiteral("nohomedir.txt")));
}

std::atomic<bool>& NoHomeDirFlag()
{
    // The marker is looked up on the first call, in whatever folder is current then; later calls
    // reuse the answer until DetectNoHomeDir() stores a new one.
    static std::atomic<bool> flag{DetectMarker()};
    return flag;
}

const QString kVersionAttribute = QStringLiteral("version");

QString FolderRule(bool inHomeDir)
{
    if (inHomeDir && !TSettings::NoHomeDir())
        return TLogFile::GetHomeDir() + QLatin1Char('/');
    return QString();
}

} // namespace

// Works from the plain flag and name in the descriptor, so a subclass that overrides InHomeDir(),
// Directory() or FileName() is not reflected here.
QString TSettingsDescriptor::Directory() const
{
    return FolderRule(inHomeDir);
}

QString TSettingsDescriptor::ArchivePath() const
{
    return Directory() + fileName;
}

TSettings::TSettings() = default;
TSettings::~TSettings() = default;

const TSettingsDescriptor& TSettings::ClassDescriptor()
{
    static const TSettingsDescriptor descriptor{QStringLiteral("TSettings"), QString(), false};
    return descriptor;
}

const TSettingsDescriptor& TSettings::Descriptor() const
{
    return ClassDescriptor();
}

QString TSettings::FileName() const
{
    const QString& name = Descriptor().fileName;
    if (name.isEmpty())
        throw Exception(QStringLiteral("TSettings.FileName: Unsupported Method"));
    return name;
}

QString TSettings::Directory() const
{
    return FolderRule(InHomeDir());
}

bool TSettings::InHomeDir() const
{
    return Descriptor().inHomeDir;
}

QString TSettings::ArchivePath() const
{
    return Directory() + FileName();
}

QString TSettings::EntryName() const
{
    return TSettingsArchive::EntryNameFor(FileName());
}

bool TSettings::NoHomeDir()
{
    return NoHomeDirFlag().load();
}

void TSettings::DetectNoHomeDir()
{
    NoHomeDirFlag().store(DetectMarker());
}

QByteArray TSettings::GetSettingsZipPassword()
{
    // Returned by value, so the bytes stay valid even when UseFile() later destroys the
    // configuration they came from.
    return TInstallationConfig::Instance().SettingsPassword();
}

QByteArray TSettings::OpenXmlStream() const
{
    return TSettingsArchive::ReadEntry(ArchivePath(), EntryName(), GetSettingsZipPassword());
}

void TSettings::SaveXml(const QDomDocument& document) const
{
    TSettingsArchive::WriteEntry(ArchivePath(), EntryName(), SerializeXml(document), GetSettingsZipPassword(),
                                 QDateTime::currentDateTime());
}

QDomDocument TSettings::ParseXml(const QByteArray& bytes)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The false switches namespace processing off, so a tag such as "a:b" keeps its prefix as part
    // of its name.
    if (!document.setContent(bytes, false, &message, &line, &column))
        throw Exception(
            QStringLiteral("XML parse error at line %1, column %2: %3").arg(line).arg(column).arg(message));
    // ApplyUpgradeStep works on the root element without testing it, so a document without one has
    // to stop here.
    if (document.documentElement().isNull())
        throw Exception(QStringLiteral("XML document has no root element"));
    return document;
}

QByteArray TSettings::SerializeXml(const QDomDocument& document)
{
    // The text is always written as UTF-8, so the declaration must say so, whatever the document
    // declared when it was read.
    QDomDocument copy = document.cloneNode(true).toDocument();
    QDomNode first = copy.firstChild();
    const QDomProcessingInstruction declaration = copy.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    // Replacing an existing declaration keeps it from appearing twice. All this happens on a deep
    // clone because QDomDocument copies share their nodes, and a plain copy would change the
    // caller's document.
    if (first.isProcessingInstruction() && first.toProcessingInstruction().target() == QLatin1String("xml"))
        copy.replaceChild(declaration, first);
    else
        copy.insertBefore(declaration, first);
    return copy.toByteArray(2);
}

void TSettings::Load()
{
    int step = 0;
    try {
        const QByteArray stream = OpenXmlStream();
        step = 1;
        QDomDocument document = ParseXml(stream);
        step = 2;
        // The upgraded document is stored before any field is read, so a failed write-back also
        // fails the load, as step 2. ReadXml then sees only the upgraded layout.
        if (Upgrade(document))
            SaveXml(document);
        step = 3;
        ReadXml(document);
    } catch (const SilentAbort&) {
        // Passed on unwrapped so that callers can still recognise the type; AfterConstruction
        // relies on this to leave such an abort out of the log.
        throw;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("error in %1.Load@%2").arg(ClassName()).arg(step), e);
    }
}

void TSettings::ReadXml(const QDomDocument&) {}

void TSettings::Save()
{
    try {
        // Starting from the stored document preserves whatever WriteXml does not touch. Upgrade is
        // not run on this path.
        QDomDocument document = ParseXml(OpenXmlStream());
        WriteXml(document);
        SaveXml(document);
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw ApplicationException(QStringLiteral("error in %1.Save").arg(ClassName()), e);
    }
}

void TSettings::WriteXml(QDomDocument&) {}

bool TSettings::Upgrade(QDomDocument&)
{
    return false;
}

void TSettings::AfterConstruction()
{
    // Create() calls this right after the constructor, so a subclass that wants no automatic load
    // must clear the flag in its constructor. Load() cannot move into the base constructor, where
    // virtual calls would not reach the subclass.
    if (!m_autoLoad)
        return;
    try {
        Load();
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        try {
            TLogFile::Instance().Log(QStringLiteral("Error loading settings ") + ClassName() +
                                         QStringLiteral(":") + ExceptionMessage(e),
                                     TLogLevel::Error);
        } catch (...) {
            // The log failed as well; the load error below is the one to report.
        }
        throw ApplicationException(QStringLiteral("%1.AfterConstruction").arg(ClassName()), e);
    }
}

QString TSettings::ReadChildValue(const QDomElement& element, const QString& name,
                                  const QString& defaultValue, bool required)
{
    // Takes the first direct child of that name. A child that exists but is empty yields an empty
    // text, not the default.
    const QDomElement child = element.firstChildElement(name);
    if (!child.isNull())
        return child.text();
    TLogFile::Instance().Log(QStringLiteral("ChildNode ") + name +
                                 QStringLiteral(" not found, using default value '") + defaultValue +
                                 QStringLiteral("'"),
                             TLogLevel::Warning);
    if (required)
        throw Exception(QStringLiteral("Child ") + name + QStringLiteral(" not found"));
    return defaultValue;
}

bool TSettings::ApplyUpgradeStep(QDomDocument& document, const QString& date,
                                 const std::function<void(QDomElement& root)>& change)
{
    QDomElement root = document.documentElement();
    // Dates of equal length in yyyymmdd form sort as text just as they do in time. With version
    // "20210301", a step dated "20201115" is skipped and one dated "20220110" runs. Running the
    // later step first would raise the version and so skip the earlier one for good.
    if (root.attribute(kVersionAttribute).compare(date) >= 0)
        return false;
    // The version is raised only after the change has succeeded; if it throws, the step does not
    // count as done.
    change(root);
    root.setAttribute(kVersionAttribute, date);
    return true;
}

void TSettings::RaiseUnsupportedSave() const
{
    throw Exception(ClassName() + QStringLiteral(".Save: Unsupported Method"));
}

} // namespace kvr
