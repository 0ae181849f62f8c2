/*
 * Prepares one upload position on a background thread before its file is sent: shrinks an
 * oversized picture to the print format, optionally re-encodes it as JPEG 2000, and reduces the
 * file name to plain ASCII. StartFor launches the thread, run leads through Execute to Prepare,
 * and the destructor cancels and joins. The outcome is left in the position itself, whose
 * directory, file name and upload name are rewritten to point at the prepared file. Originals
 * outside the temp folder are never written to; changed pictures and renamed copies go into the
 * temp folder. Cancelling is cooperative and takes effect at the CheckCancel calls between the
 * expensive steps.
 */
#include "business/transfer/auftragsenderimageoptimizerthread.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <Magick++.h>

#include "business/catalogue/artikelkatalog.h"
#include "business/catalogue/artikelrepository.h"
#include "business/image/imageresolutionreader.h"
#include "business/image/magickimageio.h"
#include "business/order/auftraguploadposition.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/imagesize.h"

namespace kvr {

namespace {

// Searched for in the raw bytes of the picture file; finding it is what makes Prepare convert the
// colours.
const QLatin1String kAdobeRgbMarker("Adobe RGB (1998)");

/// `name` with its extension (after the last point) replaced by `extension`, or with it appended.
QString ChangeFileExt(const QString& name, const QString& extension)
{
    // Only the last point counts, so "a.b.jpg" with ".jp2" becomes "a.b.jp2", while a name without
    // a point just gets the extension added.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + extension;
}

bool FileContains(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    // Read in overlapping blocks so that large files never sit in memory whole.
    constexpr qint64 kBlock = 1 << 20;
    QByteArray carry;
    while (!file.atEnd()) {
        const QByteArray block = carry + file.read(kBlock);
        if (block.contains(text))
            return true;
        // Keeps one byte less than the text is long, here 15 of the marker's 16, so a match split
        // across two blocks is found in the next round.
        carry = block.right(text.size() - 1);
    }
    return false;
}

// Deliberately ASCII only: accented letters, spaces and path separators all count as not allowed
// and become underscores in SanitizeFilename.
bool IsAllowedChar(char32_t c)
{
    return c == U'-' || c == U'.' || c == U'_' || (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') ||
           (c >= U'a' && c <= U'z');
}

// Makes paths comparable as text by resolving relative parts and doubled separators; symbolic
// links are not followed.
QString CleanAbsolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

TImageOptimizerSettings TImageOptimizerSettings::FromApplication(bool optimize)
{
    TApplicationSettings& application = TApplicationSettings::Instance();
    const TSystemSettings& system = application.SystemSettings();
    TImageOptimizerSettings settings;
    settings.optimize = optimize;
    settings.adobeRgbConversion = application.UserSettings().AdobeRgb().IsConversionActive();
    settings.uploadJpeg2000 = system.UploadJpeg2000();
    settings.dpi = system.Dpi();
    settings.qualityFactors = system.QualityFactors();
    settings.srgbProfileFile = TApplicationSettings::GetAppDir() + QStringLiteral("/srgb.icm");
    settings.tempDir = application.GetTempDir();
    settings.katalog = TArtikelRepository::Instance().CurrentKatalog();
    // A pointer to the application's own object, not a copy, so that object must outlive every
    // optimiser using these settings.
    settings.nummernkreis = &application.Nummernkreis();
    return settings;
}

TAuftragSenderImageOptimizerThread::TAuftragSenderImageOptimizerThread(TAuftragUploadPosition& position,
                                                                       TImageOptimizerSettings settings,
                                                                       QObject* parent)
    : QThread(parent), m_position(position), m_settings(std::move(settings))
{
}

// Returns null when the print format has no width or height, since no target size can be computed.
// Such a position keeps its file and names exactly as they are, so callers have to handle the null
// result.
std::unique_ptr<TAuftragSenderImageOptimizerThread>
TAuftragSenderImageOptimizerThread::StartFor(TAuftragUploadPosition& position,
                                             const TImageOptimizerSettings& settings)
{
    if (position.Breite() == 0 || position.Hoehe() == 0)
        return nullptr;
    auto optimizer = std::make_unique<TAuftragSenderImageOptimizerThread>(position, settings);
    optimizer->start();
    return optimizer;
}

// The join has to happen here, because the running thread still uses this object's members. It can
// last as long as the current read, resize or write, which a cancel does not interrupt.
TAuftragSenderImageOptimizerThread::~TAuftragSenderImageOptimizerThread()
{
    Cancel();
    wait();
}

void TAuftragSenderImageOptimizerThread::Cancel()
{
    // CheckCancel reads this flag alone, so a cancel requested before start() still stops the run
    // at its first check.
    m_cancelRequested.store(true);
    requestInterruption();
}

void TAuftragSenderImageOptimizerThread::run()
{
    GuardEntry([this] { Execute(); });
}

// Turns every exception into the error fields, because one escaping a thread's entry function
// would end the program. A cancel also arrives here and sets m_error, so m_cancelled is what tells
// it apart from a real failure.
void TAuftragSenderImageOptimizerThread::Execute() noexcept
{
    try {
        Prepare();
    } catch (const std::exception& e) {
        m_error = true;
        m_errorText = ExceptionMessage(e);
    } catch (...) {
        m_error = true;
        m_errorText = QStringLiteral("Unknown error");
    }
}

void TAuftragSenderImageOptimizerThread::CheckCancel() const
{
    if (m_cancelRequested.load())
        throw SilentAbort(QStringLiteral("Aborted"));
}

void TAuftragSenderImageOptimizerThread::Prepare()
{
    try {
        CheckCancel();
        // Taken before any step renames the position, since the later comparisons and the copy
        // need the path of the source file.
        const QString original = m_position.GetFullFileName();
        // Holds the path of a freshly written optimised file when it differs from the original;
        // the name clean-up below then renames that file instead of copying the original.
        QString renameFrom;
        if (m_settings.optimize) {
            TImageResolutionReader reader;
            reader.ReadFromFile(original);
            // Widened before multiplying: 50000 x 50000 is 2.5 billion pixels, more than a 32-bit
            // int holds.
            const qint64 pixels = static_cast<qint64>(reader.Width()) * reader.Height();
            const bool allowed = !m_settings.katalog || m_position.AllowUploadOptimize(*m_settings.katalog);
            // Pictures over the pixel limit are not decoded here, but their names are still
            // cleaned below. Without a catalogue, optimising is allowed.
            if (allowed && pixels <= TSystemSettings::GetMaxOptimizePixels()) {
                CheckCancel();
                Magick::Image image;
                TMagickImageIo::Read(image, original);
                if (m_settings.adobeRgbConversion &&
                    FileContains(original, QByteArray(kAdobeRgbMarker.data())))
                    ConvertToSrgb(image);
                CheckCancel();
                const bool resized = Resize(image, m_position.Breite(), m_position.Hoehe());
                // Runs whether or not the size changed, and before the target path is read,
                // because it changes the extension that path ends in.
                const bool jpeg2000 = ChangeToJpeg2000();
                // A file is written only if size or format changed; otherwise the position goes on
                // pointing at its original.
                if (resized || jpeg2000) {
                    CheckCancel();
                    // A picture already in the temp folder may be overwritten in place; any other
                    // is redirected there first.
                    if (!IsOwnFile(original))
                        MoveToTempDir();
                    const QString target = m_position.GetFullFileName();
                    image.quality(static_cast<size_t>(
                        TSystemSettings::GetQualityFactor(m_settings.qualityFactors, m_position.Filename())));
                    if (jpeg2000)
                        image.magick("JP2");
                    TMagickImageIo::Write(image, target);
                    if (CleanAbsolute(target) != CleanAbsolute(original))
                        renameFrom = target;
                }
            }
        }
        // Umlauts must be spelled out before the sanitising, which would turn them into
        // underscores: "Grüße 1.jpg" becomes "Gruesse 1.jpg", then "Gruesse_1.jpg". Both calls
        // stand on their own lines so that the second runs even when the first changed something.
        const bool replaced = ReplaceSpecialChars();
        const bool sanitized = SanitizeFilename();
        if (!replaced && !sanitized)
            return;
        CheckCancel();
        if (!renameFrom.isEmpty()) {
            const QString target = m_position.GetFullFileName();
            // Neither QFile::rename nor QFile::copy replaces an existing file, so a leftover with
            // the target name has to go first.
            QFile::remove(target);
            QFile file(renameFrom);
            if (!file.rename(target))
                throw Exception(QStringLiteral("Renaming %1 to %2 failed (%3)")
                                    .arg(renameFrom, target, file.errorString()));
        } else {
            // Reached when nothing was optimised or the optimised picture replaced its own temp
            // file. In both cases the path in original holds the right content, and it is copied
            // to the cleaned name.
            if (!IsOwnFile(original))
                MoveToTempDir();
            const QString target = m_position.GetFullFileName();
            QFile::remove(target);
            QFile file(original);
            if (!file.copy(target))
                throw Exception(QStringLiteral("CopyFile %1 to %2 failed (%3)")
                                    .arg(original, target, file.errorString()));
        }
    } catch (const SilentAbort&) {
        m_cancelled = true;
        throw;
    }
}

bool TAuftragSenderImageOptimizerThread::IsOwnFile(const QString& path) const
{
    if (m_settings.tempDir.isEmpty())
        return false;
    const QString folder = CleanAbsolute(m_settings.tempDir);
    // The added slash keeps a sibling out: with "/tmp/kvr" as temp folder, "/tmp/kvr2/a.jpg" is
    // not an own file.
    return CleanAbsolute(path).startsWith(folder + QLatin1Char('/'));
}

// Moves no file: it only redirects the position's directory and file name, and the caller must
// then create the file there. The number put in front keeps equal names from different folders
// apart; the upload name stays as it was.
void TAuftragSenderImageOptimizerThread::MoveToTempDir()
{
    if (m_settings.tempDir.isEmpty())
        throw Exception(
            QStringLiteral("No temp folder for the optimised copy of %1").arg(m_position.GetFullFileName()));
    if (!QDir().mkpath(m_settings.tempDir))
        throw Exception(QStringLiteral("Cannot create the temp folder %1").arg(m_settings.tempDir));
    QString name = m_position.Filename();
    if (m_settings.nummernkreis != nullptr)
        name = QString::number(m_settings.nummernkreis->Next()) + QLatin1Char('-') + name;
    m_position.SetDirectory(m_settings.tempDir);
    m_position.SetFilename(name);
}

void TAuftragSenderImageOptimizerThread::ConvertToSrgb(Magick::Image& image) const
{
    QFile file(m_settings.srgbProfileFile);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Cannot read %1: %2").arg(m_settings.srgbProfileFile, file.errorString()));
    const QByteArray profile = file.readAll();
    try {
        // For a picture with an embedded profile, ImageMagick converts the pixels to the new one;
        // without one, it merely attaches it. Warnings are caught first, as they derive from
        // Magick::Exception and would otherwise count as failures.
        image.profile("ICC", Magick::Blob(profile.constData(), static_cast<size_t>(profile.size())));
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& e) {
        throw Exception(
            QStringLiteral("%1: %2").arg(m_position.GetFullFileName(), QString::fromLocal8Bit(e.what())));
    }
}

// Computes the reduced size in the picture's own orientation, or nothing when both sides already
// fit. Proportions are kept up to rounding, and the result is never larger than the picture.
std::optional<QSize> TAuftragSenderImageOptimizerThread::ResizeTarget(int width, int height, int targetShort,
                                                                      int targetLong)
{
    const bool portrait = height > width;
    const int shortSide = std::min(width, height);
    const int longSide = std::max(width, height);
    if (shortSide <= targetShort && longSide <= targetLong)
        return std::nullopt;
    const double e = static_cast<double>(shortSide - targetShort) / shortSide;
    const double g = static_cast<double>(longSide - targetLong) / longSide;
    int newShort = 0;
    int newLong = 0;
    // The side needing the smaller reduction decides, so the other still covers its target. For
    // 3000 x 4500 and a target of 2400 x 3000, e is 0.2 and g 0.33, giving 2400 x 3600. A negative
    // g means the long side is already short enough, so the short side decides.
    if (e > 0 && (e < g || g < 0)) {
        newShort = targetShort;
        newLong = static_cast<int>(std::nearbyint(static_cast<double>(targetShort) * longSide / shortSide));
    } else {
        newLong = targetLong;
        newShort = static_cast<int>(std::nearbyint(static_cast<double>(targetLong) * shortSide / longSide));
    }
    return portrait ? QSize(newShort, newLong) : QSize(newLong, newShort);
}

bool TAuftragSenderImageOptimizerThread::Resize(Magick::Image& image, int breite, int hoehe) const
{
    // A landscape print format is read as the same format turned upright.
    TImageSize target(std::min(breite, hoehe), std::max(breite, hoehe));
    target.ConvertCmToPixel(m_settings.dpi);
    const auto size = ResizeTarget(static_cast<int>(image.columns()), static_cast<int>(image.rows()),
                                   target.Width(), target.Height());
    if (!size)
        return false;
    Magick::Geometry geometry(static_cast<size_t>(size->width()), static_cast<size_t>(size->height()));
    // Makes ImageMagick take both numbers exactly instead of fitting the picture into them by its
    // own ratio calculation.
    geometry.aspect(true);
    try {
        image.filterType(Magick::LanczosFilter);
        image.resize(geometry);
    } catch (const Magick::Warning&) {
    } catch (const Magick::Exception& e) {
        throw Exception(
            QStringLiteral("%1: %2").arg(m_position.GetFullFileName(), QString::fromLocal8Bit(e.what())));
    }
    return true;
}

// Changes only the extensions of both names; the encoding follows in Prepare. It applies only to
// positions with a product line.
bool TAuftragSenderImageOptimizerThread::ChangeToJpeg2000()
{
    if (!m_settings.uploadJpeg2000 || !m_position.HasProduktLinie())
        return false;
    const QString extension = QStringLiteral(".jp2");
    m_position.SetFilename(ChangeFileExt(m_position.Filename(), extension));
    m_position.SetUploadName(ChangeFileExt(m_position.UploadName(), extension));
    return true;
}

// The file name decides which replacements are made, and the upload name follows them. Only
// composed characters match: a "u" with a separate combining mark passes here and ends as "u_"
// after SanitizeFilename.
bool TAuftragSenderImageOptimizerThread::ReplaceSpecialChars()
{
    static const std::pair<QChar, QLatin1String> kPairs[] = {
        {QChar(0x00E4), QLatin1String("ae")}, {QChar(0x00F6), QLatin1String("oe")},
        {QChar(0x00FC), QLatin1String("ue")}, {QChar(0x00DF), QLatin1String("ss")},
        {QChar(0x00C4), QLatin1String("Ae")}, {QChar(0x00D6), QLatin1String("Oe")},
        {QChar(0x00DC), QLatin1String("Ue")},
    };
    bool replaced = false;
    QString filename = m_position.Filename();
    QString uploadName = m_position.UploadName();
    for (const auto& [character, replacement] : kPairs) {
        if (!filename.contains(character))
            continue;
        filename.replace(character, replacement);
        uploadName.replace(character, replacement);
        replaced = true;
    }
    m_position.SetFilename(filename);
    m_position.SetUploadName(uploadName);
    return replaced;
}

bool TAuftragSenderImageOptimizerThread::SanitizeFilename()
{
    bool replaced = false;
    QString filename;
    QString uploadName = m_position.UploadName();
    // Works on code points, so a character stored as a surrogate pair yields one underscore, not
    // two.
    const QList<uint> codePoints = m_position.Filename().toUcs4();
    for (const uint c : codePoints) {
        if (IsAllowedChar(c)) {
            filename += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            continue;
        }
        filename += QLatin1Char('_');
        replaced = true;
        const QString original = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        // Replaces one occurrence per disallowed character, so the upload name keeps step with the
        // file name: "a b c.jpg" takes two rounds to turn "1-a b c.jpg" into "1-a_b_c.jpg".
        const qsizetype at = uploadName.indexOf(original);
        if (at >= 0)
            uploadName.replace(at, original.size(), QStringLiteral("_"));
    }
    m_position.SetFilename(filename);
    m_position.SetUploadName(uploadName);
    return replaced;
}

} // namespace kvr
