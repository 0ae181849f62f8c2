// settingsarchive: packs and unpacks settings archives with the program's own archive code.
//
//   settingsarchive [--config PATH/kvr.ini] pack FILE.xml ARCHIVE.zip
//   settingsarchive [--config PATH/kvr.ini] unpack ARCHIVE.zip [FILE.xml]
//
// The entry is named after the archive (system.zip holds system.xml). Without --config the kvr.ini
// beside the tool is used. Unpacking without FILE.xml writes the document to standard output.
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include "settings/core/installationconfig.h"
#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "system/exception.h"
#include "system/filetools.h"

namespace {

// Routes the command line to packing or unpacking and turns exceptions into exit code 1, while a
// command line that fits neither form prints the usage text and gives 2. Both directions derive
// the entry name from the archive's path and take the password from the settings code, so what one
// writes the other can find and open. A --config option is applied before either of them runs.
int Usage()
{
    std::fputs("usage: settingsarchive [--config PATH/kvr.ini] pack FILE.xml ARCHIVE.zip\n"
               "       settingsarchive [--config PATH/kvr.ini] unpack ARCHIVE.zip [FILE.xml]\n",
               stderr);
    return 2;
}

void Pack(const QString& xmlPath, const QString& archivePath)
{
    const QByteArray xml = kvr::TFileTools::ReadFile(xmlPath);
    try {
        // The parsed result is dropped; the call is there so that XML the program cannot parse
        // raises before an archive is written. The bytes stored are the file's own, not a
        // reformatted copy.
        kvr::TSettings::ParseXml(xml);
    } catch (const kvr::Exception& e) {
        throw kvr::Exception(QStringLiteral("%1: %2").arg(xmlPath, e.Message()));
    }
    kvr::TSettingsArchive::WriteEntry(archivePath, kvr::TSettingsArchive::EntryNameFor(archivePath), xml,
                                      kvr::TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                      kvr::TSettingsArchive::WriteMode::NewArchive);
}

void Unpack(const QString& archivePath, const QString& xmlPath)
{
    // Reading completes before any output is opened, so a failed read leaves an existing target
    // file untouched.
    const QByteArray xml =
        kvr::TSettingsArchive::ReadEntry(archivePath, kvr::TSettingsArchive::EntryNameFor(archivePath),
                                         kvr::TSettings::GetSettingsZipPassword());
    if (xmlPath.isEmpty()) {
        // A short count means that part of the document was lost, so it raises instead of ending
        // with success.
        if (std::fwrite(xml.constData(), 1, static_cast<size_t>(xml.size()), stdout) !=
            static_cast<size_t>(xml.size()))
            throw kvr::Exception(QStringLiteral("writing to standard output failed"));
        std::fflush(stdout);
    } else {
        kvr::TFileTools::WriteFile(xmlPath, xml);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (args.size() >= 2 && args.first() == QLatin1String("--config")) {
            kvr::TInstallationConfig::UseFile(args.at(1));
            // Dropping the option and its value puts the command back at index 0, so the checks
            // below work the same with or without --config.
            args = args.mid(2);
        }
        if (args.size() == 3 && args.first() == QLatin1String("pack")) {
            Pack(args.at(1), args.at(2));
            return 0;
        }
        if ((args.size() == 2 || args.size() == 3) && args.first() == QLatin1String("unpack")) {
            // value(2) gives an empty string when the third argument is absent, which Unpack takes
            // as a request for standard output.
            Unpack(args.at(1), args.value(2));
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settingsarchive: %s\n", kvr::ExceptionMessage(e).toLocal8Bit().constData());
        return 1;
    }
}
