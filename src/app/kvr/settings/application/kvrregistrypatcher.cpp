/*
 * Checks and adjusts the program's surroundings: the image coders, the program path in the
 * registry, the command that opens files, and the desktop launcher. Missing coders raise an
 * exception, while the other problems handled here are only logged.
 */
#include "app/kvr/settings/application/kvrregistrypatcher.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "platform/desktop/registrystore.h"
#include "settings/application/imagecoderprobe.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

TKvrRegistryPatcher::TKvrRegistryPatcher(TRegistryStore& registry, IImageCoderProbe& coders,
                                         QString programDir)
    : m_registry(registry), m_coders(coders), m_programDir(std::move(programDir))
{
}

// The coder check comes before the steps that write, so when it raises, neither the registry path
// nor the launcher is touched.
void TKvrRegistryPatcher::Execute()
{
    PatchWineSettings();
    PatchImageMagickPaths();
    PatchProgramPath();
    CheckExeShellCommand();
    InstallDesktopLauncher();
}

void TKvrRegistryPatcher::PatchWineSettings()
{
    // The browser command and the window-manager flag are settings of Wine; the program runs
    // natively here, so there is never anything to change.
}

void TKvrRegistryPatcher::PatchImageMagickPaths()
{
    const QStringList missing = m_coders.MissingCoders(RequiredCoders());
    if (missing.isEmpty())
        return;
    // The log names the missing coders, since the message raised below does not.
    TLogFile::Instance().Log(QStringLiteral("ImageMagick coders missing: ") +
                                 missing.join(QStringLiteral(", ")),
                             TLogLevel::Error);
    throw Exception(
        QStringLiteral("Die Bibliothek ImageMagick konnte nicht gefunden werden. Bitte installieren Sie "
                       "die Anwendung erneut."));
}

void TKvrRegistryPatcher::PatchProgramPath()
{
    const QString key = ProgramKey();
    const QString name = QStringLiteral("Path");
    const QString old = m_registry.ReadString(TRegistryRoot::LocalMachine, key, name);
    // An unchanged path ends here, so neither a write nor a log entry happens on such a run.
    if (old == m_programDir)
        return;
    // No installer creates the key here, so the program makes its own key.
    if (m_registry.CreateKey(TRegistryRoot::LocalMachine, key) &&
        m_registry.WriteString(TRegistryRoot::LocalMachine, key, name, m_programDir)) {
        TLogFile::Instance().Log(
            QStringLiteral("Replacing value of ProgramPath %1 with %2").arg(old, m_programDir),
            TLogLevel::Warning);
    } else {
        TLogFile::Instance().Log(QStringLiteral("Cannot write ProgramPath to registry"), TLogLevel::Error);
    }
}

void TKvrRegistryPatcher::CheckExeShellCommand()
{
    // findExecutable searches PATH and returns an empty string when nothing is found; that is
    // worth a warning but stops nothing.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        TLogFile::Instance().Log(QStringLiteral("Cannot verify shell open command"), TLogLevel::Warning);
}

// Copies the launcher shipped in the program folder to the user's applications folder, with Exec
// and Icon pointing to this installation. Without a shipped launcher nothing happens.
void TKvrRegistryPatcher::InstallDesktopLauncher()
{
    const QString source = m_programDir + QLatin1Char('/') + LauncherName();
    if (!QFileInfo::exists(source))
        return;
    const QString folder = m_launcherFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                               : m_launcherFolder;
    const QString target = folder + QLatin1Char('/') + LauncherName();
    // writableLocation may return an empty string, and an existing launcher is never overwritten,
    // so changes made to it survive.
    if (folder.isEmpty() || QFileInfo::exists(target))
        return;
    try {
        // Inside the quotes of Exec the characters the desktop would read are escaped, and then every
        // backslash once more, since the file's string escapes are undone before the quoting.
        QString program = m_programDir + QStringLiteral("/kvr");
        // The backslash must come first, or the ones added for the other characters would be
        // escaped again. For example, /opt/a$b/kvr becomes /opt/a\$b/kvr here and /opt/a\\$b/kvr
        // after the doubling below.
        for (const char* special : {"\\", "\"", "`", "$"})
            program.replace(QLatin1String(special), QLatin1Char('\\') + QLatin1String(special));
        program.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        const QString icon = m_programDir + QStringLiteral("/icons/hicolor/scalable/apps/kalvaro.svg");
        QStringList lines;
        for (const QString& line : QString::fromUtf8(TFileTools::ReadFile(source)).split(QLatin1Char('\n'))) {
            // The whole line is replaced, including any arguments the shipped Exec had. An Icon
            // line changes only if the icon file exists; other lines pass through unaltered, and
            // joining with the same separator keeps the line ends.
            if (line.startsWith(QLatin1String("Exec=")))
                lines << QStringLiteral("Exec=\"%1\"").arg(program);
            else if (line.startsWith(QLatin1String("Icon=")) && QFileInfo::exists(icon))
                lines << QStringLiteral("Icon=") + icon;
            else
                lines << line;
        }
        // The applications folder may not exist yet, so it is made before the file is written.
        TFileTools::ForceDirectory(folder);
        TFileTools::WriteFile(target, lines.join(QLatin1Char('\n')).toUtf8());
        TLogFile::Instance().Log(QStringLiteral("Desktop launcher %1 written").arg(target),
                                 TLogLevel::Information);
    } catch (const std::exception& e) {
        // A failure to read or write ends here as a warning, so Execute still returns normally.
        TLogFile::Instance().Log(
            QStringLiteral("Desktop launcher %1 could not be written: %2").arg(target, ExceptionMessage(e)),
            TLogLevel::Warning);
    }
}

} // namespace kvr
