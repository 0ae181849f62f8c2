#pragma once

// Adding image files to the order as new image positions.

#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "business/image/imagesizecheckerdlg.h"

class QWidget;

namespace kvr {

class IAuftragCustomAddStatus;
class TAdobeRgbUserSettings;
class TArtikel;
class TAuftrag;
class TAuftragPositionBild;
class TImageColorspaceConversion;

/// The choice the step offers for new positions: quantity, article and options.
class IAuftragCustomAddInput
{
public:
    virtual ~IAuftragCustomAddInput() = default;
    /// The text of the quantity field.
    virtual QString AnzahlText() const = 0;
    /// The quantity field focused by a failed check; may be null.
    virtual QWidget* AnzahlControl() const = 0;
    /// The chosen article; null when none is chosen.
    virtual const TArtikel* Artikel() const = 0;
    virtual QWidget* ArtikelControl() const = 0;
    /// The option choice shows an article's options.
    virtual bool OptionsHaveArtikel() const = 0;
    /// Raises after telling the user when an option is not chosen.
    virtual void ValidateOptions() const = 0;
    /// The chosen option codes; validates first.
    virtual QString OptionText() const = 0;
};

/// Turns files into image positions of the order for the file-selection step: checks the input and the
/// source folder, the disk space, the name length, the Adobe RGB profile and the pixel size, and hands
/// every new position to the step. Every seam to the user and the system can be replaced, so the rules
/// run without a window.
class TAuftragCustomAddController
{
public:
    /// False when the user was warned that the disk of the temp folder is short of `megabytes`.
    using SpaceCheck = std::function<bool(qint64 megabytes)>;
    /// TImageSizeCheckerDlg's answer for the image and article.
    using SizeCheck =
        std::function<int(int width, int height, const TImageSizeArticle& article, const QString& fileName)>;
    /// The colour-space warning for a file: true for OK; `suppress` tells whether the user ticked
    /// "Meldung nicht mehr anzeigen".
    using ColorspaceWarning = std::function<bool(const QString& fileName, bool& suppress)>;
    using StatusFactory = std::function<std::unique_ptr<IAuftragCustomAddStatus>()>;
    using ArtikelLookup = std::function<std::shared_ptr<const TArtikel>(const QString& number)>;
    using PositionEvent = std::function<void(TAuftragPositionBild& position, const QString& sourceFile)>;
    using ImportEvent = std::function<void(int progressStart)>;
    using Notify = std::function<void()>;

    /// `input` is not owned and must outlive the controller. The seams start as the program's own: the
    /// application's settings, the catalogue, the message boxes and the status popup.
    explicit TAuftragCustomAddController(IAuftragCustomAddInput& input);
    ~TAuftragCustomAddController();

    QString ClassName() const { return QStringLiteral("TAuftragCustomAddController"); }

    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    TAuftrag* Auftrag() const { return m_auftrag; }
    /// The program's folder and the working folder, which are never a source of files.
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }
    void SetWorkingFolder(const QString& folder) { m_workingFolder = folder; }
    /// The folder the working copies go to; the length of its names is limited.
    void SetTempFolder(const QString& folder) { m_tempFolder = folder; }
    const QString& TempFolder() const { return m_tempFolder; }

    void SetSpaceCheck(SpaceCheck check) { m_spaceCheck = std::move(check); }
    void SetSizeCheck(SizeCheck check) { m_sizeCheck = std::move(check); }
    void SetColorspaceWarning(ColorspaceWarning warning) { m_colorspaceWarning = std::move(warning); }
    /// Not owned; null restores the image core's converter.
    void SetColorspaceConversion(const TImageColorspaceConversion* conversion);
    /// The Adobe RGB part of the user settings (not owned) and how the user settings are saved.
    void SetAdobeRgbSettings(TAdobeRgbUserSettings* settings, Notify save);
    void SetStatusFactory(StatusFactory factory) { m_statusFactory = std::move(factory); }
    void SetArtikelLookup(ArtikelLookup lookup) { m_artikelLookup = std::move(lookup); }
    /// Whether a dropped file's type is one the lab takes.
    void SetSupportedFile(std::function<bool(const QString&)> supported)
    {
        m_supported = std::move(supported);
    }

    /// A position passed its checks and was appended to the order.
    void SetOnPositionAdded(PositionEvent event) { m_onPositionAdded = std::move(event); }
    /// The files were added: the step totals and imports from this progress on.
    void SetOnFilesAdded(ImportEvent event) { m_onFilesAdded = std::move(event); }

    /// The selection of the file list: nothing without names; otherwise the input and the folder are
    /// checked and the files added. The full paths, in the order of the selection.
    QStringList AddSelected(const QString& folder, const QStringList& names);
    /// Files and folders dropped onto the step: the input is checked, folders are walked, and every
    /// file of a type the lab takes is added, wherever it lies. The files added, in that order.
    QStringList AddDropped(const QStringList& paths);

    /// Checks quantity, article, options and product line; a failure tells the user and raises the
    /// silent abort.
    void ValidateInput() const;
    /// Refuses (with its message) a folder inside the program's or the working folder.
    void CheckSourceFolder(const QString& folder) const;
    /// Adds the files in list order, with the space check and the status popup; a silent abort ends the
    /// list and keeps the positions added before it.
    void AddImageFiles(const QStringList& files);
    /// Adds one file of `directory` (ending with a separator) as a new position.
    void AddImageFile(const QString& directory, const QString& fileName);
    /// Tries the colour-space converter once on a copy in the temp folder and keeps the result in the
    /// user settings.
    void TestAdobeRgbConversion(const QString& fileName);
    /// The progress the last AddImageFiles ended at; 0 without a status popup.
    int LastProgress() const { return m_lastProgress; }

    /// Whether the file holds `text`, read in chunks of `chunkSize` bytes so that large files are never
    /// read whole; a match across two chunks counts.
    static bool FileContains(const QString& fileName, const QByteArray& text, qint64 chunkSize = 1024 * 1024);
    /// Whether `path` is `folder` or lies below it, both with their links resolved.
    static bool IsInsideFolder(const QString& path, const QString& folder);
    /// Files stay, folders give the files below them (in name order); only those `supported` accepts.
    static QStringList ExpandPaths(const QStringList& paths,
                                   const std::function<bool(const QString&)>& supported);

private:
    bool Supported(const QString& fileName) const;
    int CheckSize(int width, int height, const TArtikel& artikel, const QString& fileName) const;
    bool WarnColorspace(const QString& fileName) const;
    const TImageColorspaceConversion& Conversion() const;

    IAuftragCustomAddInput& m_input;
    TAuftrag* m_auftrag = nullptr;
    QString m_programFolder;
    QString m_workingFolder;
    QString m_tempFolder;
    SpaceCheck m_spaceCheck;
    SizeCheck m_sizeCheck;
    ColorspaceWarning m_colorspaceWarning;
    std::unique_ptr<TImageColorspaceConversion> m_ownConversion;
    const TImageColorspaceConversion* m_conversion = nullptr;
    TAdobeRgbUserSettings* m_adobeRgb = nullptr;
    Notify m_saveSettings;
    StatusFactory m_statusFactory;
    ArtikelLookup m_artikelLookup;
    std::function<bool(const QString&)> m_supported;
    PositionEvent m_onPositionAdded;
    ImportEvent m_onFilesAdded;
    int m_lastProgress = 0;
};

} // namespace kvr
