#pragma once

// What the tests of a whole order put into the user's home before the program starts: the shipped
// dealers with the catalogue of one of them, and a folder of holiday photos.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "support/photojpeg.h"
#include "support/settingsfixture.h"

namespace kvr::test {

/// Copies the program folder's dealer.zip into `home` (a folder with a trailing "/") and writes the
/// shipped catalogue there as the one of dealer `dealerId` with pick-up at the shop, as the update at
/// today's start would have brought it. False when the dealer list could not be copied.
inline bool InstallDealerCatalogue(const QString& home, int dealerId)
{
    QFile::remove(home + QStringLiteral("dealer.zip"));
    if (!QFile::copy(QStringLiteral(KVR_PROGRAM_DIR "/dealer.zip"), home + QStringLiteral("dealer.zip")))
        return false;
    QByteArray katalog = ReadAll(QStringLiteral(KVR_SOURCE_DIR "/data/archives/artikelstamm.xml"));
    const qsizetype root = katalog.indexOf('>', katalog.indexOf("<artikelstamm")) + 1;
    katalog.insert(root, "\n  <dealer delivery=\"shop\">" + QByteArray::number(dealerId) + "</dealer>");
    TSettingsArchive::WriteEntry(home + QStringLiteral("artikelstamm.zip"),
                                 QStringLiteral("artikelstamm.xml"), katalog,
                                 TSettings::GetSettingsZipPassword(), QDateTime::currentDateTime(),
                                 TSettingsArchive::WriteMode::NewArchive);
    return true;
}

/// Writes "urlaub 1.jpg" … "urlaub <count>.jpg", real photo-like JPEGs of 1800×1200, into `folder`.
/// False (naming nothing) when one could not be written.
inline bool WriteHolidayPhotos(const QString& folder, int count)
{
    for (int i = 1; i <= count; ++i) {
        if (!WriteJpeg(QDir(folder).filePath(QStringLiteral("urlaub %1.jpg").arg(i)),
                       PhotoLike(1800, 1200, unsigned(i))))
            return false;
    }
    return true;
}

} // namespace kvr::test
