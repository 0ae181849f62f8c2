#pragma once

// What the directory-export page does: the input of the three selection modes, the barcode scanner's
// key sequences, the checks, the exporter and the buttons.

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "settings/user/directoryexportusersettings.h"

namespace kvr {

class IStatusPicture;
class TAuftrag;
class TAuftragDirectoryExporter;
class TFraStatusGrid;

/// The three input fields of the export page as the controller reads, fills and focuses them.
class IDirectoryExportFields
{
public:
    enum TField
    {
        fHaendlerNr,
        fAuftragNr,
        fVerzeichnis,
    };
    virtual ~IDirectoryExportFields() = default;
    virtual QString Text(TField field) const = 0;
    virtual void SetText(TField field, const QString& text) = 0;
    /// Shows and focuses the field.
    virtual void Focus(TField field) = 0;
    virtual bool IsVisible(TField field) const = 0;
};

/// What the export page needs to know of a target folder's drive.
struct TDirectoryExportDrive
{
    QString RootPath;
    bool Ready = false;
    bool Full = true;
    qint64 FreeBytes = 0;
};

/// Drives the export of one order into a folder for the export page: by the user's selection mode it
/// asks for dealer and order number (typed, or scanned with the dealer number wrapped in "B" and the
/// order number in "C"), or for a folder on a ready drive with room for the order, or nothing; runs
/// the exporter, writes its statuses into the grid and keeps the buttons. Knows no widget but the grid.
class TFinishDirectoryExportController
{
public:
    using TSelection = TDirectoryExportDirectorySelection;
    using TField = IDirectoryExportFields::TField;
    using Event = std::function<void()>;
    using Wait = std::function<void(int ms)>;
    using ExporterFactory = std::function<std::unique_ptr<TAuftragDirectoryExporter>(
        TAuftrag& auftrag, const QString& folder, std::int32_t auftragNr, std::int32_t haendlerNr)>;
    using DriveProbe = std::function<TDirectoryExportDrive(const QString& path)>;
    /// The order's size in KB for a target with `capacityBytes` free.
    using SizeProbe = std::function<qint64(TAuftrag& auftrag, qint64 capacityBytes)>;

    struct TControls
    {
        bool OrderDataVisible = false;   ///< edtHaendlerNr, edtAuftragNr
        bool UserDefinedVisible = false; ///< edtVerzeichnis, btnDirectorySelect
        bool NextVisible = false;
        bool RetryVisible = false;
        bool CancelVisible = false;
        bool PreviousEnabled = false;
    };

    /// `grid` and `fields` are not owned and outlive the controller.
    TFinishDirectoryExportController(TFraStatusGrid& grid, IDirectoryExportFields& fields);
    ~TFinishDirectoryExportController();

    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    /// The user's export settings unless set (not owned).
    void SetSettings(const TDirectoryExportUserSettings* settings) { m_settings = settings; }
    void SetPicture(IStatusPicture* picture) { m_picture = picture; }
    void SetWait(Wait wait) { m_wait = std::move(wait); }
    void SetExporterFactory(ExporterFactory factory) { m_factory = std::move(factory); }
    void SetDriveProbe(DriveProbe probe) { m_drive = std::move(probe); }
    void SetSizeProbe(SizeProbe probe) { m_size = std::move(probe); }

    TSelection Selection() const;
    /// The page is shown: an empty grid, no exporter; "automatic" starts at once, the others prepare
    /// their fields and focus the first.
    void Show();
    /// btnNext and btnRetry: the checks of the mode, then StartExport. A failed check has been shown and
    /// focused and raises the silent abort.
    void Next();
    void CheckInput();
    void StartExport();
    void Cancel();
    /// Drops the exporter and goes back.
    void Previous();
    /// Refused while the export runs.
    void CloseQuery(bool& canClose);
    /// A key typed into the dealer or order field; true when it was the scanner's wrapping letter,
    /// which is swallowed.
    bool KeyPress(QChar key);
    /// The scan short cut (Ctrl+A): focuses the order field when it is shown; true when it did.
    bool ScanStart();

    TControls Controls() const;
    bool IsExportActive() const;
    bool IsCancelEnabled() const { return Controls().CancelVisible; }
    TAuftragDirectoryExporter* Exporter() const { return m_exporter.get(); }

    void ShowExporterStatus();
    void ExporterTerminated();

    // The edition's history entry after a good export; empty unless set.
    Event UpdateHistory;
    Event OnNext;
    Event OnPrevious;
    Event OnStateChanged;
    Event OnControlsChanged;

    void AddStatus(const QString& text, std::uint8_t kind);
    void DoWait(int ms) const;

private:
    void SimulateExport();
    void CheckUserDefined();
    const TDirectoryExportUserSettings& Settings() const;
    static void Fire(const Event& event);

    TFraStatusGrid& m_grid;
    IDirectoryExportFields& m_fields;
    TAuftrag* m_auftrag = nullptr;
    const TDirectoryExportUserSettings* m_settings = nullptr;
    IStatusPicture* m_picture = nullptr;
    std::unique_ptr<TAuftragDirectoryExporter> m_exporter;
    bool m_scanHaendler = false;
    bool m_scanAuftrag = false;
    Wait m_wait;
    ExporterFactory m_factory;
    DriveProbe m_drive;
    SizeProbe m_size;
};

} // namespace kvr
