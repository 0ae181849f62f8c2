/*
 * Takes one order from the estimate to the next page. Show clears the grid and the old transfer,
 * then StartUpload decides whether to continue a registered or failed order or to book a new one.
 * The sender's events come back through ShowSenderStatus, ShowProgress and SenderTerminated, which
 * fill the grid, report the title percentage and move on after success. They all share m_sender:
 * the buttons, the close check and the choice at the next start depend on its state. It is kept
 * after a failure so that a retry can resume from it.
 */
#include "gui/finish/finishuploadcontroller.h"

#include <cmath>

#include <QLocale>

#include "business/order/auftrag.h"
#include "business/transfer/auftragsender.h"
#include "business/transfer/auftragsenderstatushandler.h"
#include "business/transfer/auftraguploadvorhersage.h"
#include "gui/finish/finishwait.h"
#include "gui/finish/frastatusgrid.h"
#include "settings/application/applicationsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

bool FinishSimulation()
{
    // HasInstance goes first, so that running without application settings counts as no
    // simulation.
    return TApplicationSettings::HasInstance() && TApplicationSettings::Instance().FinishSimulation();
}

// StartUpload compares this text with the sender's ClassName to decide between resuming and
// booking anew. Both must stay the same: a sender class renamed in one place only would have its
// failed order withdrawn at each retry.
QString SenderClass(TUploadProtocol protocol)
{
    return protocol == TUploadProtocol::Http ? QStringLiteral("TAuftragHttpSender")
                                             : QStringLiteral("TAuftragFtpSender");
}

} // namespace

TFinishUploadController::TFinishUploadController(TFraStatusGrid& grid, IFinishSenderFactory& factory)
    : m_grid(grid), m_factory(&factory)
{
}

TFinishUploadController::~TFinishUploadController() = default;

void TFinishUploadController::Show()
{
    m_grid.Clear();
    // Without this, StartUpload would take the transfer of an earlier visit for one to be retried.
    m_sender.reset();
    Log(QStringLiteral("Using Upload"));
    AddEstimate();
    if (FinishSimulation())
        AddStatus(QStringLiteral("FinishSimulation aktiv"), TAuftragFinishStatusHandler::KindInformation);
    StartUpload();
}

void TFinishUploadController::AddEstimate()
{
    if (!m_auftrag)
        return;
    const TAuftragUploadPositionList positions = TAuftragSender::BuildUploadPositions(*m_auftrag);
    TAuftragUploadVorhersage estimate;
    estimate.Calculate(positions, -1);
    // The predicted size is in KB, so 2500 becomes "2,50". The locale is fixed to German to match
    // the text around it, whatever the system uses.
    const QString megabytes = QLocale(QLocale::German, QLocale::Germany)
                                  .toString(double(estimate.PredictedSize()) / 1000.0, 'f', 2);
    AddStatus(QStringLiteral("Geschätzte Datenmenge %1 MB").arg(megabytes),
              TAuftragFinishStatusHandler::KindInformation);
    Log(QStringLiteral("Auftrag Size %1 KB, Estimated %2 KB")
            .arg(estimate.ActualSize())
            .arg(estimate.PredictedSize()));
}

void TFinishUploadController::StartUpload()
{
    // A second start during a transfer is ignored; one that has failed or is done lets the call
    // through.
    if (IsUploadActive())
        return;
    // The simulation comes before the order check because it needs no order. It makes no sender
    // either, so IsUploadActive stays false while it runs.
    if (FinishSimulation()) {
        SimulateUpload();
        return;
    }
    if (!m_auftrag)
        throw Exception(QStringLiteral("TFinishUploadController.StartUpload: no order"));
    Fire(SaveCartBackup);

    const TUploadProtocol protocol = Protocol();
    AddStatus(protocol == TUploadProtocol::Http ? QStringLiteral("Übertragung mit Http starten")
                                                : QStringLiteral("Übertragung mit Ftp starten"),
              TAuftragFinishStatusHandler::KindInformation);
    // The new sender is held here first. If the factory throws while resuming, m_sender and
    // m_registered are still as before and the start can be repeated.
    std::unique_ptr<IFinishSender> next;
    // The registered sender counts only while the page has no transfer of its own, and it is
    // cleared once used. A later retry therefore continues from m_sender, which knows the files
    // sent since.
    if (!m_sender && m_registered) {
        next = m_factory->CreateResumed(protocol, *m_registered);
        // The overview keeps and frees its own sender.
        m_registered = nullptr;
    } else if (!m_sender) {
        next = m_factory->Create(protocol, *m_auftrag);
    } else if (m_sender->ClassName() == SenderClass(protocol)) {
        next = m_factory->CreateResumed(protocol, *m_sender);
    } else {
        Log(QStringLiteral("Upload class changed from %1 to %2")
                .arg(m_sender->ClassName(), SenderClass(protocol)));
        // After a change from FTP to HTTP, for example, the old order is not resumed. It is
        // withdrawn before the new booking, as otherwise both would stand at the lab.
        m_sender->RemoveOrderFromServer();
        m_sender.reset();
        next = m_factory->Create(protocol, *m_auftrag);
    }
    // Frees the previous sender, which CreateResumed has just read, so it can't happen earlier. It
    // can't wait until after Start either, because the event handlers work on m_sender.
    m_sender = std::move(next);

    Progress(0, 0);
    m_sender->Start([this] { ShowSenderStatus(); }, [this] { ShowProgress(); },
                    [this] { SenderTerminated(); });
    Fire(OnButtonsChanged);
    Fire(OnStateChanged);
}

void TFinishUploadController::SimulateUpload()
{
    // Ten rows with 300 ms between them take about three seconds, unless a replacement for the
    // wait is set.
    for (int i = 1; i <= 10; ++i) {
        AddStatus(QStringLiteral("Simulating Uploading %1").arg(i),
                  TAuftragFinishStatusHandler::KindInformation);
        DoWait(300);
    }
    Fire(OnNext);
}

void TFinishUploadController::Cancel()
{
    if (!m_sender)
        return;
    // A cancel that throws ends up in the log and doesn't reach the caller.
    try {
        m_sender->Cancel();
    } catch (const std::exception& e) {
        Log(QStringLiteral("TFraAuftragFinishUpload.btnCancelClick: %1").arg(ExceptionMessage(e)),
            TLogLevel::Error);
    }
}

void TFinishUploadController::Previous()
{
    if (IsUploadActive())
        return;
    // Only a failed transfer brings up the question. Answering no leaves it untouched, so it can
    // still be retried.
    if (m_sender && m_sender->Failed() &&
        !AskYesNo(QStringLiteral(
            "Wenn Sie fortfahren wird der aktuelle Upload abgebrochen. Wollen Sie fortfahren?")))
        return;
    if (m_sender) {
        m_sender->RemoveOrderFromServer();
        m_sender.reset();
    }
    Fire(OnButtonsChanged);
    Fire(OnPrevious);
}

void TFinishUploadController::CloseQuery(bool& canClose)
{
    // canClose is only ever set to false here, so a refusal made by the caller beforehand is kept.
    if (IsUploadActive()) {
        ShowWarning(QStringLiteral("Die Applikation kann nicht beendet werden wenn ein Upload aktiv ist."));
        canClose = false;
    } else if (m_sender && m_sender->Failed()) {
        m_sender->RemoveOrderFromServer();
    }
}

bool TFinishUploadController::IsUploadActive() const
{
    // A new sender counts as active from the moment it is stored, as it has neither failed nor
    // finished yet.
    return m_sender && !m_sender->Done() && !m_sender->Failed();
}

TFinishUploadController::TButtons TFinishUploadController::Buttons() const
{
    TButtons buttons;
    // While a transfer runs only Cancel is offered, after a failure only retry and back. With no
    // transfer, or a completed one, all three flags stay false.
    const bool failed = m_sender && m_sender->Failed();
    buttons.NextVisible = failed;
    buttons.PreviousEnabled = failed;
    buttons.CancelVisible = IsUploadActive();
    return buttons;
}

int TFinishUploadController::TitlePercent(int resumeIndex, int count, int percent)
{
    if (count <= 0)
        return 0;
    // Adds the complete files, resumeIndex + 1, to the finished share of the current one. With
    // resumeIndex 1, count 4 and percent 50 this is 2.5 / 4 = 62.5 percent, rounded to the even
    // 62.
    return int(std::nearbyint((resumeIndex + 1 + percent / 100.0) / count * 100.0));
}

void TFinishUploadController::ShowSenderStatus()
{
    if (!m_sender)
        return;
    TAuftragSenderStatusHandler handler;
    handler.HandleStatus(m_sender->Status(), m_sender->StatusText(), m_picture);
    // A status for which the handler gives no text adds no row.
    if (!handler.StatusText().isEmpty())
        AddStatus(handler.StatusText(), handler.Kind());
}

void TFinishUploadController::ShowProgress()
{
    if (!m_sender)
        return;
    const int percent = m_sender->Percent();
    m_grid.SetProgress(percent);
    const int index = m_sender->ResumeIndex();
    const int count = m_sender->UploadPositionCount();
    // Once the last file is complete there is no current file left to add. With 4 files, index 3
    // and percent 100 the formula would give 125.
    if (index < count - 1)
        Progress(1, TitlePercent(index, count, percent));
}

void TFinishUploadController::SenderTerminated()
{
    Fire(OnButtonsChanged);
    Progress(2, 0);
    if (!m_sender)
        return;
    const TAuftragSenderStatus status = m_sender->Status();
    if (status == TAuftragSenderStatus::Abgebrochen || status == TAuftragSenderStatus::Fehler) {
        // The hint about the internet settings appears only if an error came before the first
        // complete file. An abort, or an error after some files went through, doesn't bring it up.
        if (status == TAuftragSenderStatus::Fehler && m_sender->ResumeIndex() == -1)
            AddStatus(QStringLiteral(
                          "Bitte überprüfen Sie Ihre Interneteinstellungen (Menü Konfiguration - Internet)."),
                      TAuftragFinishStatusHandler::KindError);
        Fire(OnStateChanged);
        return;
    }
    // The backup written by StartUpload is dropped only here. The failure branch has returned
    // above, so the cart can still be restored after an abort or error.
    Fire(RemoveCartBackup);
    Fire(UpdateHistory);
    // Other events can run during this wait, so nothing after it relies on m_sender.
    DoWait(1000);
    Fire(OnNext);
}

void TFinishUploadController::AddStatus(const QString& text, std::uint8_t kind)
{
    m_grid.AddStatus(text, kind);
}

void TFinishUploadController::DoWait(int ms) const
{
    FinishWait(ms, m_wait);
}

TUploadProtocol TFinishUploadController::Protocol() const
{
    // A source that is set wins, and the application settings are then not touched at all.
    if (m_protocol)
        return m_protocol();
    return TApplicationSettings::Instance().UserSettings().Internet().Protocol ==
                   TInternetUserSettingsProtocol::ipHttp
               ? TUploadProtocol::Http
               : TUploadProtocol::Ftp;
}

// StartUpload reports state 0, ShowProgress state 1 with the title percentage, and
// SenderTerminated state 2. Without application settings the report is dropped.
void TFinishUploadController::Progress(int state, int percent)
{
    if (TApplicationSettings::HasInstance())
        TApplicationSettings::Instance().DoProgress(state, percent);
}

void TFinishUploadController::Fire(const Event& event)
{
    // Calling an empty std::function throws, so handlers that were not set have to be skipped.
    if (event)
        event();
}

} // namespace kvr
