/*
 * Adds image files to an order as positions, from a folder selection or from dropped paths. Both
 * ways validate the input first and then pass a file list to AddImageFiles, which checks the
 * space, shows progress and calls AddImageFile for each file. That method builds the position,
 * deals with Adobe RGB and image size, and hands the position to the order. SilentAbort ends a run
 * without undoing the files already added. Dialogs, lookups and checks are replaceable callbacks,
 * with defaults set in the constructor.
 */
#include "gui/fileselection/auftragcustomaddcontroller.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "business/cart/imagecolorspaceconversion.h"
#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelrepository.h"
#include "business/image/imageresolutionreader.h"
#include "business/order/auftrag.h"
#include "gui/fileselection/frmimagefilecolorspacewarningdlg.h"
#include "gui/fileselection/iauftragcustomaddstatus.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/ressourcelimitwarner.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/adobergbusersettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Compared byte for byte with the file's content, so case and spaces count and no image has to be
// decoded.
const QByteArray kAdobeRgb = QByteArrayLiteral("Adobe RGB (1998)");

/// The wait cursor while files are added.
class WaitCursor
{
public:
    // Override cursors form a stack, so each set needs exactly one restore. The destructor does it
    // when an exception leaves the scope too, and copying is barred because a copy would restore
    // twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Links are resolved so that two ways to the same folder compare equal. The canonical path is
// empty for something that does not exist; the absolute path stands in then.
QString Canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// Read anew for each size check, so changed settings take effect at once. Fractions are rounded to
// the nearest whole number, 99.5 to 100; without application settings the struct's own defaults
// stay.
TImageThresholds ApplicationThresholds()
{
    TImageThresholds thresholds;
    if (TApplicationSettings::HasInstance()) {
        const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
        thresholds.dpi = system.Dpi();
        thresholds.minsize = int(std::lround(system.MinSize()));
        thresholds.warnsize = int(std::lround(system.WarnSize()));
    }
    return thresholds;
}

} // namespace

// The first callbacks work without application settings. The folders, the Adobe RGB settings, the
// space check and the file filter are filled in only when an instance exists; otherwise the
// methods below treat them as absent and leave out the step concerned.
TAuftragCustomAddController::TAuftragCustomAddController(IAuftragCustomAddInput& input)
    : m_input(input), m_ownConversion(std::make_unique<TImageColorspaceConversion>())
{
    m_conversion = m_ownConversion.get();
    m_statusFactory = [] { return CreateAuftragCustomAddStatusWindow(); };
    m_artikelLookup = [](const QString& number) {
        return TArtikelRepository::Instance().FindArtikel(number);
    };
    m_sizeCheck = [](int width, int height, const TImageSizeArticle& article, const QString& fileName) {
        return TImageSizeCheckerDlg::Check(width, height, article, TImageSizeCheckerDlg::AddImage, fileName,
                                           ApplicationThresholds());
    };
    m_colorspaceWarning = [](const QString& fileName, bool& suppress) {
        return TFrmImageFileColorspaceWarningDlg::Ask(fileName, suppress);
    };
    if (TApplicationSettings::HasInstance()) {
        TApplicationSettings& application = TApplicationSettings::Instance();
        m_programFolder = TApplicationSettings::GetAppDir();
        m_workingFolder = application.UserSettings().WorkingDirectory().GetDirectory();
        m_tempFolder = application.GetTempDir();
        m_adobeRgb = &application.UserSettings().AdobeRgb();
        m_saveSettings = [] { TApplicationSettings::Instance().UserSettings().Save(); };
        m_spaceCheck = [](qint64 megabytes) {
            TApplicationSettings& settings = TApplicationSettings::Instance();
            TUserSettingsWarningStore store(settings.UserSettings());
            return TRessourceLimitWarner(store, settings.GetTempDir())
                .Execute(TRessourceWarningType::wtAddFiles, {megabytes});
        };
        m_supported = [](const QString& fileName) {
            return TApplicationSettings::Instance().SystemSettings().IsSupportedFile(fileName);
        };
    }
}

TAuftragCustomAddController::~TAuftragCustomAddController() = default;

// Null goes back to the controller's own conversion, so Conversion can always dereference the
// pointer. A conversion passed in is not owned and must live as long as it is in use here.
void TAuftragCustomAddController::SetColorspaceConversion(const TImageColorspaceConversion* conversion)
{
    m_conversion = conversion != nullptr ? conversion : m_ownConversion.get();
}

const TImageColorspaceConversion& TAuftragCustomAddController::Conversion() const
{
    return *m_conversion;
}

// The settings are not owned. With null, no trial conversion is run, no conversion counts as
// active and the wish to suppress the warning is not kept.
void TAuftragCustomAddController::SetAdobeRgbSettings(TAdobeRgbUserSettings* settings, Notify save)
{
    m_adobeRgb = settings;
    m_saveSettings = std::move(save);
}

// Without a filter every file counts as supported.
bool TAuftragCustomAddController::Supported(const QString& fileName) const
{
    return !m_supported || m_supported(fileName);
}

// An empty selection returns before the validation, so it brings no message. The returned list
// holds the paths handed over, including files that were skipped or not reached after an abort.
QStringList TAuftragCustomAddController::AddSelected(const QString& folder, const QStringList& names)
{
    if (names.isEmpty())
        return {};
    ValidateInput();
    CheckSourceFolder(folder);
    QStringList paths;
    // A drive root such as "D:/" already ends with the slash and must not get a second one.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const QString& name : names)
        paths << prefix + name;
    AddImageFiles(paths);
    return paths;
}

// Even when no supported file is left, AddImageFiles runs and reports the end through its
// callback.
QStringList TAuftragCustomAddController::AddDropped(const QStringList& paths)
{
    ValidateInput();
    const QStringList files = ExpandPaths(paths, [this](const QString& name) { return Supported(name); });
    AddImageFiles(files);
    return files;
}

// The checks run from the simple fields to the order as a whole. Later lines depend on Check not
// returning when its condition is false: artikel is dereferenced after its null test.
void TAuftragCustomAddController::ValidateInput() const
{
    const QString anzahl = m_input.AnzahlText().trimmed();
    TGuiValidator::Check(!anzahl.isEmpty(), m_input.AnzahlControl(), IPrompter::Kind::Warning,
                         QStringLiteral("Bitte geben Sie die gewünschte Anzahl ein."));
    // Text that is no whole number converts to 0, so "abc" and "2,5" end here together with 0 and
    // negative numbers.
    TGuiValidator::Check(anzahl.toInt() > 0, m_input.AnzahlControl(), IPrompter::Kind::Warning,
                         QStringLiteral("Die Anzahl muss ein Wert größer 0 sein."));
    const TArtikel* artikel = m_input.Artikel();
    TGuiValidator::Check(artikel != nullptr && !artikel->IsEmpty(), m_input.ArtikelControl(),
                         IPrompter::Kind::Warning,
                         QStringLiteral("Bitte wählen Sie den gewünschten Artikel aus."));
    if (m_input.OptionsHaveArtikel())
        m_input.ValidateOptions();
    // An order may hold articles of one product line. With line A chosen, a position of line B
    // stops the adding, while positions whose article is not found or has no line are passed over.
    // A chosen article without a line skips the comparison.
    const TProduktLinie& chosen = artikel->Category();
    if (chosen.IsEmpty() || m_auftrag == nullptr || !m_artikelLookup)
        return;
    for (const auto& position : m_auftrag->GetBildPositionen()) {
        const std::shared_ptr<const TArtikel> other = m_artikelLookup(position->ArtikelNr());
        if (!other)
            continue;
        const TProduktLinie& line = other->Category();
        TGuiValidator::Check(line.IsEmpty() || line.Id() == chosen.Id(), nullptr, IPrompter::Kind::Warning,
                             QStringLiteral("Der Artikel der Produktlinie ") + chosen.Name() +
                                 QStringLiteral(" kann nicht hinzugefügt werden, da im Auftrag bereits "
                                                "Artikel der Produktlinie ") +
                                 line.Name() + QStringLiteral(" vorhanden sind."));
    }
}

bool TAuftragCustomAddController::IsInsideFolder(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = Canonical(path);
    QString outer = Canonical(folder);
    if (inner == outer)
        return true;
    // The closing slash keeps the match to whole folder names: without it "/data/app2" would count
    // as inside "/data/app". The root already ends with one.
    if (!outer.endsWith(QLatin1Char('/')))
        outer += QLatin1Char('/');
    return inner.startsWith(outer);
}

// A folder that is not set is empty, and IsInsideFolder answers false for it, so that check
// passes.
void TAuftragCustomAddController::CheckSourceFolder(const QString& folder) const
{
    TGuiValidator::Check(
        !IsInsideFolder(folder, m_programFolder), nullptr, IPrompter::Kind::Warning,
        QStringLiteral("Das Programmverzeichnis kann nicht als Datenquelle benutzt werden."));
    TGuiValidator::Check(!IsInsideFolder(folder, m_workingFolder), nullptr, IPrompter::Kind::Warning,
                         QStringLiteral("Das Arbeitsverzeichnis kann nicht als Datenquelle benutzt werden."));
}

// Folders are searched with their subfolders, and the order of the given paths is kept. A path
// that is neither file nor folder is left out; a file given both by itself and through its folder
// appears twice.
QStringList TAuftragCustomAddController::ExpandPaths(const QStringList& paths,
                                                     const std::function<bool(const QString&)>& supported)
{
    QStringList files;
    const auto take = [&](const QString& file) {
        if (!supported || supported(file))
            files << file;
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            QStringList inside;
            QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                inside << it.next();
            // The iterator promises no order; sorting gives the positions of a folder a repeatable
            // one.
            std::sort(inside.begin(), inside.end());
            for (const QString& file : inside)
                take(file);
        } else if (info.isFile()) {
            take(info.absoluteFilePath());
        }
    }
    return files;
}

void TAuftragCustomAddController::AddImageFiles(const QStringList& files)
{
    // Reset for each run, because with a single file no progress is calculated and the callback
    // then gets 0.
    m_lastProgress = 0;
    {
        // The inner block ends before the callback, so the normal cursor is back and the status
        // window is released by then.
        WaitCursor wait;
        qint64 bytes = 0;
        for (const QString& file : files)
            bytes += QFileInfo(file).size();
        // The division drops fractions: 5000000 bytes are passed as 4. This abort is thrown
        // outside the try below, so it reaches the caller and m_onFilesAdded is not called.
        if (m_spaceCheck && !m_spaceCheck(bytes / 1024 / 1024))
            throw SilentAbort(QStringLiteral("cancelled due to space reasons"));

        std::unique_ptr<IAuftragCustomAddStatus> status;
        const int n = int(files.size());
        if (n > 1 && m_statusFactory) {
            status = m_statusFactory();
            status->SetTitle(QStringLiteral("Einfügen der Positionen"));
            status->SetStatusText(QString());
        }
        try {
            for (int i = 0; i < n; ++i) {
                const QFileInfo info(files[i]);
                if (status) {
                    // Adding takes the range below 70 and leaves the rest to whoever gets the
                    // final value in the callback. Four files give 0, 18, 35 and 53.
                    m_lastProgress = int(std::lround(70.0 * i / n));
                    status->SetProgress(m_lastProgress);
                    // The image is shown only in runs of more than 10 files.
                    if (n > 10)
                        status->ShowImage(info.filePath());
                    status->Repaint();
                }
                AddImageFile(info.path() + QLatin1Char('/'), info.fileName());
            }
            if (status && n > 100) {
                status->ShowImage(QString());
                status->Repaint();
            }
        } catch (const SilentAbort& abort) {
            // An abort in one file ends the loop for the rest. Positions added before it stay in
            // the order, and the callback below still runs; other exceptions skip it.
            TLogFile::Instance().Log(QStringLiteral("Adding files ended: ") + abort.Message(),
                                     TLogLevel::Debug);
        }
    }
    if (m_onFilesAdded)
        m_onFilesAdded(m_lastProgress);
}

bool TAuftragCustomAddController::FileContains(const QString& fileName, const QByteArray& text,
                                               qint64 chunkSize)
{
    QFile file(fileName);
    // Opened before the test for an empty text, so an unreadable file is reported in that case as
    // well.
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    if (text.isEmpty())
        return true;
    // A size of 0 would read nothing and end the search at once with false.
    chunkSize = std::max<qint64>(chunkSize, 1);
    // The tail of the previous chunk is kept so that a match across the border is found.
    const qsizetype keep = text.size() - 1;
    QByteArray window;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(chunkSize);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw Exception(
                    QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
            break;
        }
        window += chunk;
        if (window.contains(text))
            return true;
        // One byte less than the text can hold no full match but does hold any beginning of one.
        // For a text of 16 bytes 15 are kept, so 10 bytes at the end of one chunk and 6 at the
        // start of the next are still found. It also bounds the memory to one chunk plus that
        // tail.
        if (window.size() > keep)
            window = window.right(keep);
    }
    return false;
}

// Tries the conversion on a real file to learn whether it works on this machine. A failed
// conversion is logged and recorded as not passed instead of ending the adding.
void TAuftragCustomAddController::TestAdobeRgbConversion(const QString& fileName)
{
    Guarded(ClassName() + QStringLiteral(".TestAdobeRgbConversion"), [&] {
        TLogFile::Instance().Log(
            QStringLiteral("Testing adobe rgb konvertierung (Filename %1)").arg(fileName),
            TLogLevel::Information);
        // The trial copy goes to our own temp folder: the customer's folder is never written.
        QDir().mkpath(m_tempFolder);
        const QString target =
            QDir(m_tempFolder)
                .filePath(QFileInfo(fileName).completeBaseName() + QStringLiteral(".adobergbtest"));
        // Clears a leftover of an earlier trial; the second removal below also takes away what a
        // failed conversion may have written.
        QFile::remove(target);
        bool passed = false;
        TLogFile::Instance().Log(QStringLiteral("Profiling image"), TLogLevel::Debug);
        try {
            Conversion().Execute(fileName, target);
            passed = true;
        } catch (const std::exception& e) {
            TApplicationSettings::DumpException(QStringLiteral("Adobe rgb conversion failed"), e);
        }
        TLogFile::Instance().Log(QStringLiteral("Freeing memory"), TLogLevel::Debug);
        QFile::remove(target);
        TLogFile::Instance().Log(QStringLiteral("Saving adobe rgb testresult"), TLogLevel::Information);
        if (m_adobeRgb != nullptr) {
            // Marks the trial as done whatever its result, so AddImageFile does not repeat it for
            // the next file.
            m_adobeRgb->HasTested = true;
            m_adobeRgb->Passed = passed;
        }
    });
}

// True means that the file is to be added. Without a warning callback the answer is false, unless
// the warning is already switched off.
bool TAuftragCustomAddController::WarnColorspace(const QString& fileName) const
{
    if (m_adobeRgb != nullptr && m_adobeRgb->ImageAddDialogDeactivated)
        return true;
    bool suppress = false;
    if (!m_colorspaceWarning || !m_colorspaceWarning(fileName, suppress))
        return false;
    // The wish to see no more warnings counts only together with consent; refusing the file
    // returns earlier and leaves the setting alone.
    if (suppress && m_adobeRgb != nullptr) {
        m_adobeRgb->ImageAddDialogDeactivated = true;
        if (m_saveSettings)
            m_saveSettings();
    }
    return true;
}

// Without a size check every image passes. Otherwise the article's name and measurements are
// copied into the small struct the check works with.
int TAuftragCustomAddController::CheckSize(int width, int height, const TArtikel& artikel,
                                           const QString& fileName) const
{
    if (!m_sizeCheck)
        return TImageSizeCheckerDlg::GoOn;
    TImageSizeArticle article;
    article.name = artikel.Name();
    article.width = artikel.Width();
    article.height = artikel.Height();
    return m_sizeCheck(width, height, article, fileName);
}

void TAuftragCustomAddController::AddImageFile(const QString& directory, const QString& fileName)
{
    Guarded(ClassName() + QStringLiteral(".AddImageFile"), [&] {
        const QString tempPath = QDir::cleanPath(m_tempFolder) + QLatin1Char('/') + fileName;
        // The length counts for the name inside the temp folder, not for the source path. With a
        // temp folder of 7 characters and the slash, a name of 246 gives 254 and passes, one of
        // 247 is refused.
        if (tempPath.size() > 254) {
            Prompter().Show(IPrompter::Kind::Error, QString(),
                            QStringLiteral("Der Dateiname '%1' ist zu lang. \r\n\r\nDie Datei kann nicht "
                                           "hinzugefügt werden. Bitte vergeben Sie einen kürzeren.")
                                .arg(fileName),
                            {IPrompter::Answer::Ok}, IPrompter::Answer::Ok);
            throw SilentAbort(QStringLiteral("Filename too long"));
        }
        const TArtikel* artikel = m_input.Artikel();
        // AddImageFiles does not validate the input itself, and the article is read again for each
        // file.
        if (artikel == nullptr)
            throw SilentAbort(QStringLiteral("No article"));

        // Owned here until the order takes it, so a skip, an abort or an error on the way discards
        // it and leaves the order unchanged.
        auto position = std::make_unique<TAuftragPositionBild>();
        position->SetFilename(fileName);
        position->SetDirectory(directory);
        position->SetFilenameOriginal(directory + fileName);
        position->SetAnzahl(m_input.AnzahlText().trimmed().toInt());
        position->AssignArtikel(*artikel);
        if (m_input.OptionsHaveArtikel())
            position->SetAuspraegungCodes(m_input.OptionText());
        position->CalcChecksum();
        const QString source = position->GetFullFileName();

        if (FileContains(source, kAdobeRgb)) {
            position->SetAdobeRgb(true);
            const bool available = Conversion().IsAvailable(source);
            // The trial comes before IsConversionActive is asked, so its result already counts for
            // the file that set it off.
            if (m_adobeRgb != nullptr && !m_adobeRgb->HasTested && !m_adobeRgb->Deactivated && available)
                TestAdobeRgbConversion(source);
            const bool active = m_adobeRgb != nullptr && m_adobeRgb->IsConversionActive() && available;
            // The user is asked only when the image will not be converted; a refusal ends the
            // whole run, not just this file.
            if (!active && !WarnColorspace(fileName))
                throw SilentAbort(QStringLiteral("aborted"));
        }

        TImageResolutionReader reader;
        reader.ReadFromFile(source);
        // Skip leaves only this file out and the loop goes on with the next; Cancel throws and
        // ends the run.
        switch (CheckSize(reader.Width(), reader.Height(), *artikel, fileName)) {
        case TImageSizeCheckerDlg::Skip:
            return;
        case TImageSizeCheckerDlg::Cancel:
            throw SilentAbort(QStringLiteral("Aborted"));
        default:
            break;
        }

        // After the move position is null, so the code goes on with the reference the order
        // returns. Without an order the reference is to the local object, which lives only until
        // this function ends; the callback must not keep it.
        TAuftragPositionBild& added =
            m_auftrag != nullptr ? m_auftrag->Positionen().Add(std::move(position)) : *position;
        if (m_onPositionAdded)
            m_onPositionAdded(added, source);
    });
}

} // namespace kvr
