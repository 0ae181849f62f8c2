/*
 * Takes one order from the page's input to a folder export that runs in its own thread. Show
 * resets the page and, in automatic mode, goes straight to StartExport; otherwise Next runs
 * CheckInput first, whose failures leave by an exception before anything starts. StartExport
 * builds the exporter through m_factory and starts it; its statuses come back through
 * ShowExporterStatus into the grid, and its end through ExporterTerminated, which moves on to the
 * next page or stays for a retry. The presence and state of m_exporter decide which buttons
 * Controls offers. An order has to be set before StartExport unless the simulation is on.
 */
#include "gui/finish/finishdirectoryexportcontroller.h"

#include <cmath>

#include <QDir>

#include "business/export/auftragdirectoryexporter.h"
#include "business/export/auftragdirectoryexporterstatushandler.h"
#include "business/order/auftrag.h"
#include "gui/finish/finishwait.h"
#include "gui/finish/frastatusgrid.h"
#include "platform/desktop/drive.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

using Status = TAuftragDirectoryExporterStatus;

void Log(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Information);
}

// False as long as no application settings exist, so Instance is not touched before they are
// there.
bool FinishSimulation()
{
    return TApplicationSettings::HasInstance() && TApplicationSettings::Instance().FinishSimulation();
}

// Accepts a sign and surrounding blanks; empty text, "12a" and values beyond 32 bits such as
// "3000000000" give false.
bool IsInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The three lambdas are the defaults for creating the exporter, probing the drive and measuring
// the order; the setters can replace each of them.
TFinishDirectoryExportController::TFinishDirectoryExportController(TFraStatusGrid& grid,
                                                                   IDirectoryExportFields& fields)
    : m_grid(grid), m_fields(fields), m_factory([](TAuftrag& auftrag, const QString& folder,
                                                   std::int32_t auftragNr, std::int32_t haendlerNr) {
          return std::make_unique<TAuftragDirectoryExporter>(auftrag, folder, auftragNr, haendlerNr);
      }),
      m_drive([](const QString& path) {
          const TDrive drive(path);
          // The values fill the struct by position; Ready and Full are both bool, so swapping them
          // would still compile.
          return TDirectoryExportDrive{drive.RootPath(), drive.IsReady(), drive.IsFull(),
                                       drive.GetFreeSpace()};
      }),
      m_size([](TAuftrag& auftrag, qint64 capacityBytes) {
          // The free space goes into CalcMediumCount first; MediumSizeKB is read only afterwards.
          auftrag.CalcMediumCount(capacityBytes);
          return qint64(auftrag.MediumSizeKB());
      })
{
}

// Defined here because the header only forward-declares the exporter, and unique_ptr needs the
// complete type to delete it.
TFinishDirectoryExportController::~TFinishDirectoryExportController() = default;

const TDirectoryExportUserSettings& TFinishDirectoryExportController::Settings() const
{
    // Looked up on every call, so a changed selection mode or folder counts from the next call on.
    return m_settings ? *m_settings : TApplicationSettings::Instance().UserSettings().DirectoryExport();
}

TFinishDirectoryExportController::TSelection TFinishDirectoryExportController::Selection() const
{
    return Settings().DirectorySelection;
}

void TFinishDirectoryExportController::Show()
{
    Log(QStringLiteral("Using Directory Export"));
    m_grid.Clear();
    // Dropped before the event fires, so that a listener asking Controls sees the state without an
    // exporter.
    m_exporter.reset();
    Fire(OnControlsChanged);
    const TSelection selection = Selection();
    if (selection == TSelection::dsAutomatic) {
        StartExport();
        return;
    }
    m_fields.SetText(IDirectoryExportFields::fHaendlerNr, QString());
    m_fields.SetText(IDirectoryExportFields::fAuftragNr, QString());
    m_fields.SetText(IDirectoryExportFields::fVerzeichnis, Settings().Directory);
    // A scan broken off after its first letter would otherwise leave the flag set, and the next
    // opening letter would be taken for the closing one.
    m_scanHaendler = false;
    m_scanAuftrag = false;
    m_fields.Focus(selection == TSelection::dsOrderData ? IDirectoryExportFields::fHaendlerNr
                                                        : IDirectoryExportFields::fVerzeichnis);
}

namespace {

/// Shows a failed check at its field and stops the action.
[[noreturn]] void Refuse(IDirectoryExportFields* fields, IDirectoryExportFields::TField field,
                         const QString& text)
{
    // StartExport passes null for its folder checks, which leaves the focus where it is.
    if (fields)
        fields->Focus(field);
    ShowWarning(text);
    throw SilentAbort(QStringLiteral("Validate failed"));
}

} // namespace

void TFinishDirectoryExportController::Next()
{
    if (IsExportActive())
        return;
    CheckInput();
    StartExport();
}

void TFinishDirectoryExportController::CheckInput()
{
    switch (Selection()) {
    case TSelection::dsOrderData: {
        const QString haendler = m_fields.Text(IDirectoryExportFields::fHaendlerNr).trimmed();
        const QString auftrag = m_fields.Text(IDirectoryExportFields::fAuftragNr).trimmed();
        if (haendler.isEmpty())
            Refuse(&m_fields, IDirectoryExportFields::fHaendlerNr,
                   QStringLiteral("Bitte HändlerNr eingeben."));
        if (auftrag.isEmpty())
            Refuse(&m_fields, IDirectoryExportFields::fAuftragNr,
                   QStringLiteral("Bitte AuftragsNr eingeben."));
        if (!IsInteger(haendler))
            Refuse(&m_fields, IDirectoryExportFields::fHaendlerNr,
                   QStringLiteral("HändlerNr muss numerisch sein."));
        if (!IsInteger(auftrag))
            Refuse(&m_fields, IDirectoryExportFields::fAuftragNr,
                   QStringLiteral("AuftragsNr muss numerisch sein."));
        break;
    }
    case TSelection::dsUserDefined:
        CheckUserDefined();
        break;
    case TSelection::dsAutomatic:
        break;
    }
}

void TFinishDirectoryExportController::CheckUserDefined()
{
    const QString folder = m_fields.Text(IDirectoryExportFields::fVerzeichnis).trimmed();
    if (folder.isEmpty())
        Refuse(&m_fields, IDirectoryExportFields::fVerzeichnis,
               QStringLiteral("Bitte wählen Sie ein Verzeichnis."));
    const TDirectoryExportDrive drive = m_drive(folder);
    if (!drive.Ready)
        Refuse(&m_fields, IDirectoryExportFields::fVerzeichnis,
               QStringLiteral("Laufwerk %1 ist nicht bereit.").arg(drive.RootPath));
    if (drive.Full)
        Refuse(&m_fields, IDirectoryExportFields::fVerzeichnis,
               QStringLiteral("Laufwerk %1 ist schreibgeschützt.").arg(drive.RootPath));
    // Without an order there is no size to compare, so the folder passes on the drive checks
    // alone.
    if (!m_auftrag)
        return;
    // Ten percent is added to the order's size, and the result must stay below the free space;
    // equal is refused. An order of 2,048,000 KB needs 2,252,800 KB, so 2,202,009,600 free bytes
    // (2,150,400 KB) are too few and the warning shows 2200 MB against 2100 MB.
    const double neededKb = double(m_size(*m_auftrag, drive.FreeBytes)) * 1.1;
    const double freeKb = double(drive.FreeBytes) / 1024.0;
    if (!(neededKb < freeKb))
        Refuse(
            &m_fields, IDirectoryExportFields::fVerzeichnis,
            QStringLiteral("Es ist zu wenig Speicherplatz auf dem Datenträger verfügbar.\nBenötigt: %1 MB, "
                           "Verfügbar %2 MB")
                .arg(qint64(std::nearbyint(neededKb / 1024.0)))
                .arg(qint64(std::nearbyint(double(drive.FreeBytes) / 1024.0 / 1024.0))));
}

void TFinishDirectoryExportController::StartExport()
{
    Log(QStringLiteral("DirectoryExport starting"));
    // Comes before the order check, so a simulated run needs neither an order nor a folder.
    if (FinishSimulation()) {
        AddStatus(QStringLiteral("FinishSimulation aktiv"), TAuftragFinishStatusHandler::KindInformation);
        SimulateExport();
        return;
    }
    if (!m_auftrag)
        throw Exception(QStringLiteral("TFinishDirectoryExportController.StartExport: no order"));
    QString folder;
    std::int32_t haendlerNr = 0;
    std::int32_t auftragNr = 0;
    switch (Selection()) {
    case TSelection::dsUserDefined:
        folder = m_fields.Text(IDirectoryExportFields::fVerzeichnis).trimmed();
        // Checked again because StartExport can be called without CheckInput.
        if (folder.isEmpty())
            Refuse(nullptr, IDirectoryExportFields::fVerzeichnis,
                   QStringLiteral("Es wurde kein Verzeichnis ausgewählt."));
        // mkpath also creates missing parent folders; only when that fails is the folder refused.
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            Refuse(nullptr, IDirectoryExportFields::fVerzeichnis,
                   QStringLiteral("Verzeichnis %1 ist nicht vorhanden und kann nicht angelegt werden.")
                       .arg(folder));
        break;
    case TSelection::dsOrderData:
        haendlerNr = m_fields.Text(IDirectoryExportFields::fHaendlerNr).trimmed().toInt();
        auftragNr = m_fields.Text(IDirectoryExportFields::fAuftragNr).trimmed().toInt();
        // CheckInput lets "-5" through because it is an integer; the negative dealer number is
        // stopped here.
        if (haendlerNr < 0)
            Refuse(&m_fields, IDirectoryExportFields::fHaendlerNr, QStringLiteral("Ungültige Händler Nr."));
        break;
    // The exporter gets an empty folder and 0 for both numbers.
    case TSelection::dsAutomatic:
        break;
    }

    // The order number goes before the dealer number; both are 32-bit integers, so the compiler
    // would not notice a swap. The new exporter is held locally first, so an exception from the
    // factory leaves the previous m_exporter in place.
    std::unique_ptr<TAuftragDirectoryExporter> exporter =
        m_factory(*m_auftrag, folder, auftragNr, haendlerNr);
    m_exporter = std::move(exporter);
    // Status callback and finished connection are set up before start, so that no early status or
    // quick end is missed.
    m_exporter->SetOnStatus([this](TAuftragDirectoryExporter&) { ShowExporterStatus(); });
    // With the exporter as context object, the handler runs in the thread that object belongs to,
    // not in the export thread, and the connection ends when the exporter is deleted.
    QObject::connect(m_exporter.get(), &QThread::finished, m_exporter.get(),
                     [this] { GuardEntry([this] { ExporterTerminated(); }); });
    m_exporter->start();
    Fire(OnControlsChanged);
    Fire(OnStateChanged);
}

void TFinishDirectoryExportController::SimulateExport()
{
    // Ten rows with 300 ms after each, about three seconds, then the next page. No exporter is
    // created and no history entry is made.
    for (int i = 1; i <= 10; ++i) {
        AddStatus(QStringLiteral("Simulating DirectoryExport %1").arg(i),
                  TAuftragFinishStatusHandler::KindInformation);
        DoWait(300);
    }
    Fire(OnNext);
}

void TFinishDirectoryExportController::Cancel()
{
    // The exporter is kept after the request, because Controls and ExporterTerminated still read
    // its final status.
    if (m_exporter)
        m_exporter->Cancel();
    Fire(OnControlsChanged);
}

void TFinishDirectoryExportController::Previous()
{
    if (IsExportActive())
        return;
    m_exporter.reset();
    Fire(OnControlsChanged);
    Fire(OnPrevious);
}

void TFinishDirectoryExportController::CloseQuery(bool& canClose)
{
    // canClose is left as it came in, so a refusal already made by the caller stays.
    if (!IsExportActive())
        return;
    ShowWarning(QStringLiteral("Die Applikation kann nicht beendet werden wenn der Export aktiv ist."));
    canClose = false;
}

// Each letter toggles its own flag: the first clears and focuses its field, the second moves on to
// the other field. For "B123B", B empties the dealer field, 123 returns false and is typed
// normally, and the closing B focuses the order field. Only capital letters count.
bool TFinishDirectoryExportController::KeyPress(QChar key)
{
    if (key == QLatin1Char('B')) {
        const bool wasSet = m_scanHaendler;
        m_scanHaendler = !m_scanHaendler;
        if (wasSet) {
            m_fields.Focus(IDirectoryExportFields::fAuftragNr);
        } else {
            m_fields.SetText(IDirectoryExportFields::fHaendlerNr, QString());
            m_fields.Focus(IDirectoryExportFields::fHaendlerNr);
        }
        return true;
    }
    if (key == QLatin1Char('C')) {
        const bool wasSet = m_scanAuftrag;
        m_scanAuftrag = !m_scanAuftrag;
        // The closing C leads back to the dealer field, ready for another scan.
        if (wasSet) {
            m_fields.Focus(IDirectoryExportFields::fHaendlerNr);
        } else {
            m_fields.SetText(IDirectoryExportFields::fAuftragNr, QString());
            m_fields.Focus(IDirectoryExportFields::fAuftragNr);
        }
        return true;
    }
    return false;
}

bool TFinishDirectoryExportController::ScanStart()
{
    if (!m_fields.IsVisible(IDirectoryExportFields::fAuftragNr))
        return false;
    m_fields.Focus(IDirectoryExportFields::fAuftragNr);
    return true;
}

TFinishDirectoryExportController::TControls TFinishDirectoryExportController::Controls() const
{
    TControls controls;
    const TSelection selection = Selection();
    controls.OrderDataVisible = selection == TSelection::dsOrderData;
    controls.UserDefinedVisible = selection == TSelection::dsUserDefined;
    // Next stays hidden from the start of an export until Show or Previous drops the exporter;
    // after a failure Retry takes its place.
    controls.NextVisible = !m_exporter;
    // Retry and Previous both destroy the exporter, and a QThread must not be destroyed while it
    // runs, so they are offered only once the thread has stopped.
    const bool ended = m_exporter && !m_exporter->isRunning();
    // The value used without an exporter has no effect, since ended is false then.
    const Status status = m_exporter ? m_exporter->Status() : Status::Initialisieren;
    const bool failed = ended && (status == Status::Abgebrochen || status == Status::Fehler);
    controls.RetryVisible = failed;
    controls.CancelVisible = IsExportActive();
    // A thread that ended in a status other than cancelled, error or finished keeps Previous
    // disabled.
    controls.PreviousEnabled = !m_exporter || (ended && (failed || status == Status::Fertig));
    return controls;
}

bool TFinishDirectoryExportController::IsExportActive() const
{
    return m_exporter && !m_exporter->Done() && !m_exporter->Failed();
}

void TFinishDirectoryExportController::ShowExporterStatus()
{
    if (!m_exporter)
        return;
    TAuftragDirectoryExporterStatusHandler handler;
    handler.HandleStatus(m_exporter->Status(), m_exporter->StatusText(), m_picture);
    // A status for which the handler gives no text adds no row.
    if (!handler.StatusText().isEmpty())
        AddStatus(handler.StatusText(), handler.Kind());
}

void TFinishDirectoryExportController::ExporterTerminated()
{
    Fire(OnControlsChanged);
    if (!m_exporter)
        return;
    const Status status = m_exporter->Status();
    // Every status except cancelled and error counts as success here. The history is updated
    // before OnNext leaves the page.
    if (status != Status::Abgebrochen && status != Status::Fehler) {
        Log(QStringLiteral("Finished DirectoryExport"));
        Fire(UpdateHistory);
        Fire(OnNext);
    } else {
        Fire(OnStateChanged);
    }
}

void TFinishDirectoryExportController::AddStatus(const QString& text, std::uint8_t kind)
{
    m_grid.AddStatus(text, kind);
}

void TFinishDirectoryExportController::DoWait(int ms) const
{
    FinishWait(ms, m_wait);
}

void TFinishDirectoryExportController::Fire(const Event& event)
{
    // Calling an empty std::function would throw, so events nobody has set are skipped.
    if (event)
        event();
}

} // namespace kvr
