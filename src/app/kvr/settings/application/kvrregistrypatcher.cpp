#include "app/kvr/settings/application/kvrregistrypatcher.h"

#include <QStandardPaths>

#include "platform/desktop/registrystore.h"
#include "settings/application/imagecoderprobe.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

TKvrRegistryPatcher::TKvrRegistryPatcher(TRegistryStore& registry, IImageCoderProbe& coders,
                                         QString programDir)
    : m_registry(registry), m_coders(coders), m_programDir(std::move(programDir))
{
}

void TKvrRegistryPatcher::Execute()
{
    PatchWineSettings();
    PatchImageMagickPaths();
    PatchProgramPath();
    CheckExeShellCommand();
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
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        TLogFile::Instance().Log(QStringLiteral("Cannot verify shell open command"), TLogLevel::Warning);
}

} // namespace kvr
