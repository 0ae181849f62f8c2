#pragma once

// The working folder of the program as a pattern that is resolved on use.

#include <QDomElement>
#include <QString>

namespace kvr {

/// The working-folder pattern of user.xml: "%appdir%" (kind 0, the program's folder), "%homedir%"
/// (kind 2, the home folder) or a folder of the user's choosing (kind 3). Every resolved folder ends
/// with "/".
class TWorkingDirectoryUserSettings
{
public:
    TWorkingDirectoryUserSettings() = default;
    /// A pattern of `kind` (see SetKind).
    explicit TWorkingDirectoryUserSettings(int kind);

    /// The pattern (with a trailing "/" when not empty), then `subFolder` and a trailing "/", with every
    /// "%appdir%" replaced by the program's folder and every "%homedir%" by the home folder, both ignoring
    /// case. An empty pattern stands for the home folder. Errors are wrapped in
    /// "TWorkingDirectoryUserSettings.SolveDir".
    static QString SolveDir(const QString& pattern, const QString& subFolder = QString());

    QString GetDirectory() const;
    QString GetSaveDir() const;
    QString GetUserTemplateDir() const;
    QString GetProjectTemplateDir() const;
    QString GetTempDir() const;
    QString GetUpdateDir() const;

    /// 2 for a pattern with "%homedir%" (and for an empty one), 0 for "%appdir%" or "%plugindir%", else 3.
    int GetKind() const;
    /// 0 "%appdir%", 1 "%plugindir%", 2 "%homedir%"; 3 stores the folder the pattern resolves to now
    /// (without its trailing "/"), so that it no longer follows the program or home folder. Another kind
    /// raises.
    void SetKind(int kind);

    void Assign(const TWorkingDirectoryUserSettings& other) { m_pattern = other.m_pattern; }
    /// Same pattern text, compared exactly.
    bool Equals(const TWorkingDirectoryUserSettings& other) const { return m_pattern == other.m_pattern; }

    /// The pattern is the element's text.
    void ReadXml(const QDomElement& element);
    void WriteXml(QDomElement& element) const;

    const QString& Pattern() const { return m_pattern; }
    void SetPattern(const QString& pattern) { m_pattern = pattern; }

    static QString AppDirPattern() { return QStringLiteral("%appdir%"); }
    static QString PluginDirPattern() { return QStringLiteral("%plugindir%"); }
    static QString HomeDirPattern() { return QStringLiteral("%homedir%"); }

private:
    QString m_pattern;
};

} // namespace kvr
