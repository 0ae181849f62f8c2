// Fuzz target: the settings archive. The first byte chooses the layer:
//   even: the rest is an archive file; its entry is read with the installation's password, the
//         document parsed, then a new entry is saved over the archive and must read back unchanged;
//   odd:  the rest is the decrypted content; it is stored as the entry of a well-formed archive, which
//         a settings class then loads (open, parse, upgrade with write-back, read).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QDateTime>

#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "settings/core/installationconfig.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/fuzzsupport.h"
#include "system/exception.h"

using namespace kvr;

namespace {

[[noreturn]] void Finding(const QString& what)
{
    std::fprintf(stderr, "settings archive: %s\n", qPrintable(what));
    std::abort();
}

const QByteArray& Password()
{
    static const QByteArray password = [] {
        TInstallationConfig::UseFile(QStringLiteral(KVR_SOURCE_DIR "/data/kvr.ini"));
        TSettings::DetectNoHomeDir();
        return TInstallationConfig::Instance().SettingsPassword();
    }();
    return password;
}

void ZipLayer(const QByteArray& archive)
{
    const auto& environment = fuzz::TFuzzEnvironment::Instance();
    const QString path = environment.WriteFile(QStringLiteral("system.zip"), archive);
    const QString entry = TSettingsArchive::EntryNameFor(path);
    fuzz::Tolerating([&] { TSettings::ParseXml(TSettingsArchive::ReadEntry(path, entry, Password())); });

    // A save over whatever the file holds either fails with the program's error or stores the entry.
    const QByteArray saved = "<?xml version=\"1.0\"?><settings version=\"1\"/>";
    bool written = false;
    fuzz::Tolerating([&] {
        TSettingsArchive::WriteEntry(path, entry, saved, Password(), QDateTime::currentDateTime());
        written = true;
    });
    if (written) {
        try {
            if (TSettingsArchive::ReadEntry(path, entry, Password()) != saved)
                Finding(QStringLiteral("the saved entry reads back changed"));
        } catch (const Exception& e) {
            Finding(QStringLiteral("the saved archive does not read back: ") + e.Message());
        }
    }
    environment.Remove(QStringLiteral("system.zip"));
}

template <class T> void ContentLayer(const QByteArray& content)
{
    const auto& environment = fuzz::TFuzzEnvironment::Instance();
    const QString path = environment.Path(T::ClassDescriptor().fileName);
    TSettingsArchive::WriteEntry(path, TSettingsArchive::EntryNameFor(path), content, Password(),
                                 QDateTime::currentDateTime(), TSettingsArchive::WriteMode::NewArchive);
    fuzz::Tolerating([&] { TSettings::Create<T>(); });
    environment.Remove(T::ClassDescriptor().fileName);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    Password();
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::Bytes(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        ZipLayer(rest);
        return 0;
    }
    switch ((data[0] / 2) % 3) {
    case 0:
        ContentLayer<TKvrSystemSettings>(rest);
        break;
    case 1:
        ContentLayer<TKvrVersionSettings>(rest);
        break;
    default:
        ContentLayer<TKvrUserSettings>(rest);
        break;
    }
    return 0;
}
