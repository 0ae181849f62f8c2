#pragma once

// Makes the desktop integration of the program fit the folder it runs from.

#include <QString>
#include <QStringList>

namespace kvr {

class IImageCoderProbe;
class TRegistryStore;

/// Runs the start-up integration checks in their fixed order: the Wine settings, the image library,
/// the program's own path in the registry store, the system's open command, the user's launcher.
/// Changed() tells when a change only takes effect after a restart; none of the checks here makes such
/// a change.
class TKvrRegistryPatcher
{
public:
    /// The formats the program cannot do without.
    static QStringList RequiredCoders()
    {
        return {QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("PNG")};
    }
    static QString ProgramKey() { return QStringLiteral("SOFTWARE\\Brevano\\Kalvaro"); }

    /// `programDir` is the program folder without a trailing separator.
    TKvrRegistryPatcher(TRegistryStore& registry, IImageCoderProbe& coders, QString programDir);

    /// Raises "Die Bibliothek ImageMagick konnte nicht gefunden werden. ..." when an image coder is missing.
    void Execute();
    bool Changed() const { return m_changed; }

    /// The desktop settings that only a program under Wine needs; nothing to change on this system.
    void PatchWineSettings();
    /// The image library must bring its JPEG, TIFF and PNG coders.
    void PatchImageMagickPaths();
    /// The program folder as "Path" of the program's key, for tools that look for the program.
    void PatchProgramPath();
    /// Links are opened through the desktop's opener; its absence is logged.
    void CheckExeShellCommand();
    /// When the user has no launcher of the program yet, writes one from the program folder's
    /// kalvaro.desktop into the user's applications folder, starting this program folder's kvr with its
    /// icon. An existing launcher is never touched; a failure is logged and the start goes on.
    void InstallDesktopLauncher();
    /// The user's applications folder; the desktop's standard one by default.
    void SetLauncherFolder(const QString& folder) { m_launcherFolder = folder; }
    static QString LauncherName() { return QStringLiteral("kalvaro.desktop"); }

private:
    TRegistryStore& m_registry;
    IImageCoderProbe& m_coders;
    QString m_programDir;
    QString m_launcherFolder;
    bool m_changed = false;
};

} // namespace kvr
