/*
 * Stores the working folder as a pattern and resolves it each time a folder is asked for, so a
 * placeholder follows the current program or home folder. The directory getters all go through
 * SolveDir and differ only in the subfolder they append. They only build path text; no folder is
 * created or checked here.
 */
#include "settings/user/workingdirectoryusersettings.h"

#include <QCoreApplication>

#include "settings/core/settingsxml.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

QString WithTrailingSeparator(const QString& path)
{
    // An empty path becomes "/", which is why SolveDir replaces an empty pattern before it gets
    // here.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString WithoutTrailingSeparator(const QString& path)
{
    QString result = path;
    // The size check keeps a lone "/" intact, so the root folder does not turn into an empty path.
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

} // namespace

TWorkingDirectoryUserSettings::TWorkingDirectoryUserSettings(int kind)
{
    SetKind(kind);
}

QString TWorkingDirectoryUserSettings::SolveDir(const QString& pattern, const QString& subFolder)
{
    return Guarded(QStringLiteral("TWorkingDirectoryUserSettings.SolveDir"), [&] {
        // An empty pattern would resolve to the filesystem root; it stands for the home folder instead.
        const QString effective = pattern.isEmpty() ? HomeDirPattern() : pattern;
        // With "%homedir%" and "save" the text grows to "%homedir%/", then "%homedir%/save/". With
        // an empty subfolder the outer call adds nothing, so no double slash appears.
        QString text = WithTrailingSeparator(WithTrailingSeparator(effective) + subFolder);
        // The replacement loses its trailing "/" because the text already has one after the
        // placeholder: with the home folder "/home/a/", "%homedir%/save/" becomes "/home/a/save/"
        // and not "/home/a//save/".
        if (text.contains(AppDirPattern(), Qt::CaseInsensitive))
            text.replace(AppDirPattern(), WithoutTrailingSeparator(QCoreApplication::applicationDirPath()),
                         Qt::CaseInsensitive);
        if (text.contains(HomeDirPattern(), Qt::CaseInsensitive))
            text.replace(HomeDirPattern(), WithoutTrailingSeparator(TLogFile::GetHomeDir()),
                         Qt::CaseInsensitive);
        return text;
    });
}

QString TWorkingDirectoryUserSettings::GetDirectory() const
{
    return SolveDir(m_pattern);
}

QString TWorkingDirectoryUserSettings::GetSaveDir() const
{
    return SolveDir(m_pattern, QStringLiteral("save"));
}

QString TWorkingDirectoryUserSettings::GetUserTemplateDir() const
{
    return SolveDir(m_pattern, QStringLiteral("vorlagen.usr"));
}

QString TWorkingDirectoryUserSettings::GetProjectTemplateDir() const
{
    return SolveDir(m_pattern, QStringLiteral("vorlagen.prj"));
}

QString TWorkingDirectoryUserSettings::GetTempDir() const
{
    return SolveDir(m_pattern, QStringLiteral("temp"));
}

QString TWorkingDirectoryUserSettings::GetUpdateDir() const
{
    return SolveDir(m_pattern, QStringLiteral("update"));
}

int TWorkingDirectoryUserSettings::GetKind() const
{
    // The home placeholder is tested first, so a pattern holding both "%homedir%" and "%appdir%"
    // is kind 2. Kind 1 is not returned: after SetKind(1) this answers 0.
    if (m_pattern.isEmpty() || m_pattern.contains(HomeDirPattern(), Qt::CaseInsensitive))
        return 2;
    if (m_pattern.contains(AppDirPattern(), Qt::CaseInsensitive) ||
        m_pattern.contains(PluginDirPattern(), Qt::CaseInsensitive))
        return 0;
    return 3;
}

void TWorkingDirectoryUserSettings::SetKind(int kind)
{
    switch (kind) {
    case 0:
        m_pattern = AppDirPattern();
        return;
    case 1:
        m_pattern = PluginDirPattern();
        return;
    case 2:
        m_pattern = HomeDirPattern();
        return;
    case 3:
        // GetDirectory resolves the pattern still in place, so the result depends on what was set
        // before: "%homedir%" with the home folder "/home/a" is stored as "/home/a". From the
        // constructor the pattern is still empty, which gives the home folder as well.
        m_pattern = WithoutTrailingSeparator(GetDirectory());
        return;
    default:
        // Thrown before any assignment, so the previous pattern survives an unknown kind.
        throw Exception(QStringLiteral("TWorkingDirectoryUserSettings.SetKind: unknown kind %1").arg(kind));
    }
}

void TWorkingDirectoryUserSettings::ReadXml(const QDomElement& element)
{
    m_pattern = element.text();
}

void TWorkingDirectoryUserSettings::WriteXml(QDomElement& element) const
{
    TSettingsXml::SetElementText(element, m_pattern);
}

} // namespace kvr
