/*
 * Brings files that an order references from outside into the temp folder and points the order at
 * the copies. Import walks the image positions first and the disc files second, looking at the
 * cancel flag before each one. A failed copy is added to m_errors and the walk goes on, while a
 * cancel or a temp folder that cannot be created ends it. Images go through the colour conversion
 * or CopyFile, disc files through CopyFile alone. Changes to the order pass through Apply, so the
 * callbacks, the cancel flag and the conversion have to be set before Import.
 */
#include "business/cart/auftragpositionfileimporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "business/cart/imagecolorspaceconversion.h"
#include "business/order/auftrag.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/auftragfilenamenummernkreis.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

// Also sets how soon a cancel takes effect, since CopyFile looks at the flag once per chunk.
constexpr qint64 kChunk = 1024 * 1024;

// Adds the owner's read and write rights to those the file already has; no right is taken away.
void MakeWritable(const QString& fileName)
{
    QFile::setPermissions(fileName,
                          QFile::permissions(fileName) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

TAuftragPositionFileImporter::TAuftragPositionFileImporter(QString tempFolder)
    : m_tempFolder(std::move(tempFolder))
{
    // Import joins folder and name by plain concatenation, so "C:/tmp" has to become "C:/tmp/". An
    // empty folder stays empty, because a lone slash would mean the root.
    if (!m_tempFolder.isEmpty() && !m_tempFolder.endsWith(QLatin1Char('/')))
        m_tempFolder += QLatin1Char('/');
}

void TAuftragPositionFileImporter::SetColorspaceConversion(const TImageColorspaceConversion* conversion,
                                                           bool active)
{
    m_conversion = conversion;
    m_conversionActive = active;
}

void TAuftragPositionFileImporter::DoProgress()
{
    if (m_onProgress)
        m_onProgress(*this);
}

QString TAuftragPositionFileImporter::EnsureTempFolder() const
{
    // mkpath creates missing parents too, so this raises only when the folder is absent and cannot
    // be made.
    if (!QDir(m_tempFolder).exists() && !QDir().mkpath(m_tempFolder))
        throw Exception(QStringLiteral("Directory %1 does not exist").arg(m_tempFolder));
    return m_tempFolder;
}

void TAuftragPositionFileImporter::Apply(const std::function<void()>& change) const
{
    // Import passes lambdas that capture its local variables by reference, so an installed m_apply
    // must have run the change before it returns.
    if (m_apply)
        m_apply(change);
    else
        change();
}

void TAuftragPositionFileImporter::CheckCancel() const
{
    if (m_cancel != nullptr && m_cancel->load())
        throw SilentAbort(QStringLiteral("Import aborted"));
}

void TAuftragPositionFileImporter::CopyFile(const QString& source, const QString& target,
                                            const std::atomic_bool* cancel)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(source, in.errorString()));
    // QSaveFile writes to a temporary file beside the target and renames it in commit(), so a
    // throw before that leaves no partial target.
    QSaveFile out(target);
    // Unbuffered, so that a full disk fails the write that meets it, with the system's reason.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(target, out.errorString()));
    QByteArray buffer;
    while (!in.atEnd()) {
        // The scratch file of an unfinished copy is removed with `out`; the target stays as it was.
        if (cancel != nullptr && cancel->load())
            throw SilentAbort(QStringLiteral("Import aborted"));
        buffer = in.read(kChunk);
        if (buffer.isEmpty() && in.error() != QFileDevice::NoError)
            throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(source, in.errorString()));
        if (!TFileTools::WriteAll(out, buffer))
            throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(target, out.errorString()));
    }
    if (!out.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(target, out.errorString()));
}

void TAuftragPositionFileImporter::CopyAndChangeColorspace(const QString& source, const QString& target) const
{
    try {
        if (m_conversion == nullptr)
            throw Exception(QStringLiteral("No colour-space converter"));
        m_conversion->Execute(source, target);
        return;
    } catch (const std::exception& e) {
        TApplicationSettings::DumpException(
            QStringLiteral("CopyAndChangeColorspace: error in colorspacer, using copy instead"), e);
    }
    // Reached only when the conversion did not return normally; the target then receives the
    // unchanged bytes of the source.
    CopyFile(source, target);
}

int TAuftragPositionFileImporter::CountPendingImages(const TAuftrag& auftrag)
{
    int count = 0;
    // The same state test decides in Import which positions are copied, so the two must change
    // together.
    for (const auto& position : auftrag.GetBildPositionen())
        if (position->FileState() == TAuftragPositionFileState::fsExternal)
            ++count;
    return count;
}

void TAuftragPositionFileImporter::Import(TAuftrag& auftrag, TAuftragFilenameNummernkreis& counter)
{
    Guarded(QStringLiteral("TAuftragPositionFileImporter.Import"), [&] {
        m_progress = 0;
        m_currentFile.clear();
        const auto images = auftrag.GetBildPositionen();
        const int n = int(images.size());
        for (int k = 1; k <= n; ++k) {
            TAuftragPositionBild& position = *images[std::size_t(k - 1)];
            CheckCancel();
            // The product is formed in 64 bits to keep k * 100 from overflowing. With n = 3 the
            // values are 33, 66 and 100; with n = 0 the loop is not entered and nothing is
            // divided.
            m_progress = int(qint64(k) * 100 / n);
            // Copied positions have left fsExternal, so a second Import after a cancel takes up
            // only what is still pending.
            if (position.FileState() != TAuftragPositionFileState::fsExternal) {
                DoProgress();
                continue;
            }
            const QString source = position.GetFullFileName();
            // Tested before counter.Next(), so a missing file uses up no number.
            if (!QFileInfo(source).isFile()) {
                m_errors.push_back({TAuftragPositionFileImportError::SourceMissing, source, QString()});
                continue;
            }
            m_currentFile = position.Filename();
            DoProgress();
            // Called outside the try block: without a temp folder no copy can succeed, so the
            // error ends the import instead of being recorded for each file.
            const QString folder = EnsureTempFolder();
            // With 12 from the counter and "a.jpg" the copy is named "12-a.jpg". The number keeps
            // two customer files of the same name apart, and
            // TAuftragSaveGameImportController::GetMaxFileNumber reads it back.
            const QString name = QString::number(counter.Next()) + QLatin1Char('-') + position.Filename();
            const QString target = folder + name;
            try {
                // The null test has to precede IsAvailable, which is called through the pointer.
                // If one condition fails, the bytes are copied as they are.
                if (position.AdobeRgb() && m_conversionActive && m_conversion != nullptr &&
                    m_conversion->IsAvailable(source)) {
                    CopyAndChangeColorspace(source, target);
                    Apply([&] { position.SetAdobeRgb(false); });
                } else {
                    CopyFile(source, target, m_cancel);
                }
            } catch (const SilentAbort&) {
                // Passed on ahead of the Exception handler, so that a cancel ends the import and
                // is not recorded as a failed copy.
                throw;
            } catch (const Exception& e) {
                TLogFile::Instance().Log(e.Message(), TLogLevel::Error);
                m_errors.push_back({TAuftragPositionFileImportError::CopyFailed, source, e.Message()});
                continue;
            }
            MakeWritable(target);
            // Runs only once the file is complete. Directory, name and state change in one step,
            // so the order's thread does not see the new folder paired with the old name.
            Apply([&] {
                position.SetDirectory(folder);
                position.SetFilename(name);
                position.SetFileState(TAuftragPositionFileState::fsCopied);
            });
        }

        auto files = auftrag.GetCdFileIterator();
        const int m = files.Count();
        for (int k = 1; k <= m; ++k) {
            // Next() has to be called exactly once per round, ahead of every continue, or the
            // iterator falls out of step with k.
            TAuftragPositionCdFile& file = *files.Next();
            CheckCancel();
            // The percentage starts again for this second pass.
            m_progress = int(qint64(k) * 100 / m);
            if (file.Copied()) {
                DoProgress();
                continue;
            }
            // The name may come from a plugin; only its last part names the copy.
            const QString plain = QFileInfo(file.Filename()).fileName();
            m_currentFile = plain;
            DoProgress();
            const QString source = file.GetFullFileName();
            const QString folder = EnsureTempFolder();
            const QString name = QString::number(counter.Next()) + QLatin1Char('-') + plain;
            try {
                CopyFile(source, folder + name, m_cancel);
            } catch (const SilentAbort&) {
                throw;
            } catch (const Exception& e) {
                TLogFile::Instance().Log(e.Message(), TLogLevel::Error);
                // Looked at only after the copy has failed, to tell a missing source from other
                // failures; for a missing one the reason stays empty.
                const bool missing = !QFileInfo(source).isFile();
                m_errors.push_back({missing ? TAuftragPositionFileImportError::SourceMissing
                                            : TAuftragPositionFileImportError::CopyFailed,
                                    source, missing ? QString() : e.Message()});
                continue;
            }
            MakeWritable(folder + name);
            Apply([&] {
                file.SetDirectory(folder);
                file.SetFilename(name);
                file.SetCopied(true);
            });
        }
    });
}

} // namespace kvr
