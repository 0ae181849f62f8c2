#pragma once

// The worker that writes a finished order into a folder below the user's export directory.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThread>

#include "business/order/auftraguploadpositionlist.h"
#include "business/transfer/auftragsenderimageoptimizerthread.h"
#include "business/transfer/ownerthreadcall.h"
#include "settings/user/directoryexportusersettings.h"

namespace kvr {

class TAuftrag;
class TAuftragDscWriter;

/// The steps an export reports.
enum class TAuftragDirectoryExporterStatus : std::uint8_t
{
    Initialisieren = 0,
    Verzeichnis = 1,
    Optimieren = 2,
    Kopieren = 3,
    Auftragsdatei = 4,
    Fertig = 5,
    Abgebrochen = 6,
    Fehler = 7,
};

/// What the exporter does to the disc, replaceable so that tests can make a target fail.
struct TDirectoryExportFileOps
{
    /// Creates `folder` with all its parents; false when that failed.
    std::function<bool(const QString& folder)> makePath;
    /// Copies `source` over `target`; raises the system's error text.
    std::function<void(const QString& source, const QString& target)> copyFile;

    static TDirectoryExportFileOps Default();
};

/// Writes a finished order into "<export directory>/<folder name>": the image files under their
/// upload names, the order description and the order container. Runs on its own thread, created
/// suspended: the owner wires OnStatus and finished() before start(). Every status change reaches the
/// owner's thread as a queued call that the worker waits for, and so does the saving of a changed
/// export directory; the owner's thread never waits for the worker while it may be inside such a
/// call (the destructor abandons pending calls first). Only files it wrote itself are ever removed,
/// and only inside the export folder.
class TAuftragDirectoryExporter : public QThread
{
    Q_OBJECT

public:
    /// Called on the owner's thread with the exporter.
    using Event = std::function<void(TAuftragDirectoryExporter& exporter)>;
    using Clock = std::function<QDateTime()>;

    /// An exporter of `auftrag` (not owned; it must outlive the exporter and stay unchanged while it
    /// runs) into `exportDirectory` (empty: the user's setting); `auftragNr` and `haendlerNr` are 0
    /// when not given. Takes the settings it needs now, on the owner's thread, and builds the upload
    /// positions.
    TAuftragDirectoryExporter(TAuftrag& auftrag, const QString& exportDirectory, std::int32_t auftragNr,
                              std::int32_t haendlerNr);
    /// Cancels a running export and waits for its end.
    ~TAuftragDirectoryExporter() override;

    /// The export (also callable directly on the owner's thread). Never raises: errors end in status 7
    /// (6 after a cancel) with the failed flag.
    void Execute();
    /// Stops the export at its next check; it ends with status 6. Any thread.
    virtual void Cancel();

    void SetOnStatus(Event event) { m_onStatus = std::move(event); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetFileOps(TDirectoryExportFileOps ops) { m_fileOps = std::move(ops); }

    TAuftragDirectoryExporterStatus Status() const;
    QString StatusText() const;
    bool Done() const { return m_done; }
    bool Failed() const { return m_failed; }
    bool IsTerminated() const { return m_terminated.load(); }
    std::int32_t AuftragNr() const { return m_auftragNr; }
    std::int32_t HaendlerNr() const { return m_haendlerNr; }
    /// The export folder of the last run; empty before it was determined.
    const QString& ExportFolder() const { return m_exportFolder; }
    const TAuftragUploadPositionList& UploadPositions() const { return m_uploadPositions; }
    virtual QString ClassName() const { return QStringLiteral("TAuftragDirectoryExporter"); }

    /// "<haendlerNr>.<auftragNr>" when both are non-zero, else `timeStamp`.
    static QString FolderName(std::int32_t haendlerNr, std::int32_t auftragNr, const QString& timeStamp);
    /// The description's base name: "auftrag", or "<haendlerNr>.<auftragNr>" when either is non-zero.
    static QString DescriptionBaseName(std::int32_t haendlerNr, std::int32_t auftragNr);
    /// `folder` as the lab finds it on the medium: the path below the mount point of its drive.
    static QString PathWithoutDrive(const QString& folder);

protected:
    void run() override;

    /// Raises when the export directory cannot take the export.
    void CheckExportDirectory();
    void ExportFiles();
    void WriteOrderDescription();
    void WriteOrderContainer();
    void HandleException(const std::exception& e);

private:
    void SetStatus(TAuftragDirectoryExporterStatus status, const QString& text = QString());
    void CheckTerminated() const;
    /// Makes the export folder; old files of an earlier export of the program are removed.
    void PrepareExportFolder();
    /// Copies `source` to `name` in the export folder and remembers it as written by this run.
    void CopyIntoExportFolder(const QString& source, const QString& name);
    /// Removes what this run wrote, and the folder when this run made it and it is empty then.
    void RemoveWrittenFiles();

    Event m_onStatus;
    mutable std::mutex m_statusMutex;
    QString m_statusText;
    TAuftragDirectoryExporterStatus m_status = TAuftragDirectoryExporterStatus::Initialisieren;
    bool m_done = false;
    bool m_failed = false;
    std::int32_t m_haendlerNr = 0;
    std::int32_t m_auftragNr = 0;
    QString m_exportDirectory;
    TAuftrag& m_auftrag;
    TAuftragUploadPositionList m_uploadPositions;

    /// Taken on the owner's thread, so that the worker never reads the shared settings.
    TDirectoryExportUserSettings m_settings;
    TImageOptimizerSettings m_optimizerSettings;
    QString m_tempDir;
    std::unique_ptr<TAuftragDscWriter> m_dscWriter;
    TDirectoryExportFileOps m_fileOps;
    Clock m_clock;

    QString m_exportFolder;
    bool m_createdFolder = false;
    QStringList m_writtenFiles;

    std::atomic<bool> m_terminated{false};
    TOwnerThreadCall m_ownerCall{*this};
};

} // namespace kvr
