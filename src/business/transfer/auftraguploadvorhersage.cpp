/*
 * Adds up three KB totals for an upload: what is expected to be sent, what the files up to an
 * index measure on disk now, and the sizes recorded in the positions. Calculate stores all three,
 * and both time estimates work from the stored prediction, so they give 0 until it has run. Each
 * file is rounded to KB before it is added, so three files of 512 bytes count as 0 KB, not 2.
 */
#include "business/transfer/auftraguploadvorhersage.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "business/image/imageresolutionreader.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"

namespace kvr {

namespace {

std::int64_t CurrentFileSize(const TAuftragUploadPosition& position)
{
    // Asks the disk, not the position's stored size, so a file the optimiser has replaced counts
    // with its new size. A missing file counts as 0.
    const QFileInfo info(position.GetFullFileName());
    return info.exists() ? info.size() : 0;
}

} // namespace

std::int64_t TAuftragUploadVorhersage::BytesToKb(std::int64_t bytes)
{
    // In the default rounding mode nearbyint takes halves to the even number: 1536 bytes (1.5) and
    // 2560 bytes (2.5) both give 2.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(bytes) / 1024.0));
}

void TAuftragUploadVorhersage::Calculate(const TAuftragUploadPositionList& positions, int index)
{
    m_predictedSize = PredictTotal(positions);
    m_sentSize = CalcSentSize(positions, index);
    m_actualSize = CalcActualSize(positions);
}

std::int64_t TAuftragUploadVorhersage::EstimatedUploadSeconds() const
{
    // KB times 8 is kbit, so 1000 KB take 8000 / 64 = 125 seconds.
    return static_cast<std::int64_t>(std::nearbyint(static_cast<double>(m_predictedSize) * 8.0 / 64.0));
}

double TAuftragUploadVorhersage::EstimatedUploadTime() const
{
    return static_cast<double>(EstimatedUploadSeconds()) / 86400.0;
}

std::int64_t TAuftragUploadVorhersage::PredictPositionSize(const TAuftragUploadPosition& position)
{
    const TApplicationSettings& app = TApplicationSettings::Instance();
    const TSystemSettings& system = app.SystemSettings();

    QString extension = QFileInfo(position.Filename()).suffix().toLower();
    extension = extension.isEmpty() ? QString() : QLatin1Char('.') + extension;
    // The key must name the format that will be sent, so the JPEG 2000 switch comes before the
    // file's own extension.
    if (system.UploadJpeg2000() && position.HasProduktLinie())
        extension = QStringLiteral(".jp2");
    else if (extension == QLatin1String(".jpeg"))
        extension = QStringLiteral(".jpg");

    std::int64_t result = BytesToKb(position.Size());
    if (app.UserSettings().Internet().ImageUploadOptimization && position.Breite() > 0 &&
        position.Hoehe() > 0 && position.AllowUploadOptimize()) {
        // A 10 x 15 print of "a.JPEG" looks up "10x15.jpg".
        const QString key =
            QStringLiteral("%1x%2%3").arg(position.Breite()).arg(position.Hoehe()).arg(extension);
        const QString value = system.TransferSizeValue(key);
        bool ok = false;
        // A value that is missing or not a whole number leaves ok false, and the file size stands.
        const qint64 limit = value.trimmed().toLongLong(&ok);
        if (ok) {
            TImageResolutionReader reader;
            // The image is opened only once a limit is known, which spares reading files the table
            // says nothing about. Above the pixel maximum the limit is not applied.
            reader.ReadFromFile(position.GetFullFileName());
            if (qint64(reader.Width()) * reader.Height() <= TSystemSettings::GetMaxOptimizePixels())
                result = std::min<std::int64_t>(result, limit);
        }
    }
    return result;
}

std::int64_t TAuftragUploadVorhersage::PredictTotal(const TAuftragUploadPositionList& positions)
{
    std::int64_t total = 0;
    for (const auto& position : positions)
        total += PredictPositionSize(*position);
    return total;
}

std::int64_t TAuftragUploadVorhersage::CalcSentSize(const TAuftragUploadPositionList& positions, int index)
{
    std::int64_t total = 0;
    // An index of -1 adds nothing, and one past the end stops at the last position.
    for (int i = 0; i <= index && i < int(positions.size()); ++i)
        total += BytesToKb(CurrentFileSize(*positions[std::size_t(i)]));
    return total;
}

std::int64_t TAuftragUploadVorhersage::CalcActualSize(const TAuftragUploadPositionList& positions)
{
    std::int64_t total = 0;
    for (const auto& position : positions)
        total += BytesToKb(position->Size());
    return total;
}

} // namespace kvr
