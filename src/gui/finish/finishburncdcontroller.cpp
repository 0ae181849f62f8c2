/*
 * Burns an order onto one or more discs and reports each step in the status grid. Start splits the
 * order into disc orders and queues them; ProcessNextDisc writes the order files and starts the
 * burn of the queue's front. From then on timers drive the work: ProgressTick polls the burner
 * until WriteDone, which either finishes the order or starts the timer for the next disc. m_busy
 * blocks a second start and going back meanwhile. SilentAbort ends a run without a message of its
 * own, and Failed brings the page back to a usable state.
 */
#include "gui/finish/finishburncdcontroller.h"

#include <cmath>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "business/export/auftragcdqueuebuilder.h"
#include "business/export/auftraghistoryappender.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "business/order/auftragpositioncdfile.h"
#include "business/order/gutschein.h"
#include "business/orderfiles/auftragdscwriter.h"
#include "business/orderfiles/auftragkvrwriter.h"
#include "business/transfer/auftragfinishstatushandler.h"
#include "gui/finish/finishwait.h"
#include "gui/finish/frastatusgrid.h"
#include "platform/disc/idiscburner.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

constexpr std::uint8_t kError = TAuftragFinishStatusHandler::KindError;
constexpr std::uint8_t kInfo = TAuftragFinishStatusHandler::KindInformation;

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

// The controller also works without application settings; the helpers below then fall back to
// fixed values.
bool HasSettings()
{
    return TApplicationSettings::HasInstance();
}

bool FinishSimulation()
{
    return HasSettings() && TApplicationSettings::Instance().FinishSimulation();
}

bool TestWrite()
{
    return HasSettings() && TApplicationSettings::Instance().UserSettings().Recorder().TestWrite;
}

// The share of a disc's free space that is planned with, in percent.
int FillPercent()
{
    return HasSettings() ? TApplicationSettings::Instance().SystemSettings().BurningFillPercent() : 97;
}

// Counts 512 blocks as one MB and rounds to the nearest: 359000 blocks / 512 = 701.17 gives 701.
std::int64_t BlocksToMb(double blocks)
{
    return std::int64_t(std::nearbyint(blocks / 512.0));
}

// Formats with German digit grouping, so 4483 becomes "4.483".
QString Grouped(std::int64_t value)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(value));
}

// Replaces what stands before the first dash by the running number, or puts the number in front
// when there is no dash: with 3, "12-a.jpg" becomes "3-a.jpg" and "a.jpg" becomes "3a.jpg". The
// number keeps equal file names apart on the disc.
QString UploadName(int number, const QString& name)
{
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return QString::number(number) + (dash >= 0 ? name.mid(dash) : name);
}

} // namespace

TFinishBurnCdController::TFinishBurnCdController(TFraStatusGrid& grid, IDiscBurner& burner)
    : m_grid(grid), m_burner(burner)
{
    // Both timers repeat every second until stopped, so each handler has to stop its own timer
    // when its work is done.
    m_tmProgress.setInterval(1000);
    m_tmBurnNext.setInterval(1000);
    QObject::connect(&m_tmProgress, &QTimer::timeout, [this] { GuardEntry([this] { ProgressTick(); }); });
    QObject::connect(&m_tmBurnNext, &QTimer::timeout, [this] { GuardEntry([this] { BurnNextTick(); }); });
}

TFinishBurnCdController::~TFinishBurnCdController() = default;

void TFinishBurnCdController::AddStatus(const QString& text, std::uint8_t kind)
{
    m_grid.AddStatus(text, kind);
}

// Prepares the page when it appears. InitBurnerStep, when set, replaces InitBurner. An abort
// raised there is not caught here and skips the eject.
void TFinishBurnCdController::Show()
{
    m_grid.Clear();
    Log(QStringLiteral("Using CD Burning"));
    if (TestWrite())
        AddStatus(QStringLiteral("Brenner-Testmodus aktiv"), kInfo);
    if (FinishSimulation())
        AddStatus(QStringLiteral("FinishSimulation aktiv"), kInfo);
    if (InitBurnerStep)
        InitBurnerStep();
    else
        InitBurner();
    if (!m_burner.DeviceName().isEmpty())
        m_burner.Eject();
}

// Makes the burner ready and selects the writer stored in the user settings. Each failure adds its
// row before throwing, since SilentAbort carries text that Failed does not show.
void TFinishBurnCdController::InitBurner()
{
    if (!m_burner.IsInitialized() && !m_burner.Initialize()) {
        AddStatus(QStringLiteral("ASPI konnte nicht initialisiert werden."), kError);
        throw SilentAbort(QStringLiteral("InitializeASPI failed"));
    }
    if (m_burner.Devices().empty()) {
        AddStatus(QStringLiteral("Es konnte kein CD/DVD-Brenner gefunden werden."), kError);
        throw SilentAbort(QStringLiteral("No cd burner found"));
    }
    if (HasSettings())
        m_burner.SelectDevice(TApplicationSettings::Instance().UserSettings().Recorder().Name);
    LogMessages();
}

// Begins the whole order from its first disc; ignored while busy or without an order. Exceptions
// end in Failed, so the busy state set here does not stick.
void TFinishBurnCdController::Start()
{
    if (m_busy || !m_auftrag)
        return;
    SetBusy(true);
    try {
        // The result of this test is ignored; CheckDevice decides below whether a disc is ready.
        if (m_burner.LoadMedium())
            m_burner.TestUnitReady(10000);
        AddStatus(QStringLiteral("Verwenden von ") + m_burner.DeviceName(), kInfo);
        // Without asking: a missing disc at this point ends the run with a row in the grid instead
        // of a prompt.
        CheckDevice(false);
        const std::int64_t freeBlocks = m_burner.FreeBlocks();
        const std::int64_t freeMb = BlocksToMb(double(freeBlocks));
        AddStatus(QStringLiteral("%1 MB auf dem Datenträger verfügbar").arg(Grouped(freeMb)), kInfo);
        if (freeBlocks <= 0) {
            AddStatus(QStringLiteral("Der Datenträger ist nicht beschreibbar bzw. ist kein Platz verfügbar."),
                      kError);
            throw SilentAbort(QStringLiteral("Cancelled due to missing space"));
        }
        // Plans with less than the free space: 358400 free blocks are 700 MB, and at 97 percent
        // 679 MB remain for each disc.
        const std::int64_t capacityMb = BlocksToMb(double(freeBlocks) * FillPercent() / 100.0);
        // The queue holds plain pointers into m_discOrders, so it is emptied before Build refills
        // that list.
        m_queue.clear();
        m_current = nullptr;
        TAuftragCdQueueBuilder().Build(*m_auftrag, m_discOrders, capacityMb);
        AddStatus(QStringLiteral("Anzahl der benötigten Datenträger: %1").arg(DiscCount()), kInfo);
        if (DiscCount() > 1 &&
            !AskYesNo(QStringLiteral("Es werden %1 Datenträger à %2 MB benötigt. Wollen Sie fortfahren?")
                          .arg(DiscCount())
                          .arg(freeMb)))
            throw SilentAbort(QStringLiteral("Burning cancelled due to user request"));
        for (const auto& disc : m_discOrders)
            m_queue.push_back(disc.get());
        if (FinishSimulation())
            SimulateBurning();
        else
            ProcessNextDisc();
    } catch (const SilentAbort&) {
        Failed(nullptr);
    } catch (const std::exception& e) {
        Failed(&e);
    }
}

// Common end of a failed run. Both timers stop first so that no tick carries on with it. A null
// error means SilentAbort, so only the general line is added. The queue is left as it is, because
// Start clears it.
void TFinishBurnCdController::Failed(const std::exception* error)
{
    m_tmProgress.stop();
    m_tmBurnNext.stop();
    if (error)
        AddStatus(ExceptionMessage(*error), kError);
    AddStatus(QStringLiteral("Der Vorgang wurde abgebrochen."), kError);
    SetBusy(false);
    Fire(OnStateChanged);
}

// Fires even when the value is unchanged; listeners must cope with repeated calls.
void TFinishBurnCdController::SetBusy(bool busy)
{
    m_busy = busy;
    Fire(OnButtonsChanged);
}

void TFinishBurnCdController::Previous()
{
    if (m_busy)
        return;
    Fire(BeforePrevious);
    Fire(OnPrevious);
}

// Ensures that the device can write and holds a ready disc, otherwise throws SilentAbort. With
// `ask` the user may insert a disc and retry as often as needed; without it the first miss ends
// the run.
void TFinishBurnCdController::CheckDevice(bool ask)
{
    if (!m_burner.IsWritingDevice()) {
        AddStatus(QStringLiteral("Das Gerät ") + m_burner.DeviceName() +
                      QStringLiteral(" erlaubt keinen Schreibzugriff"),
                  kError);
        throw SilentAbort(QStringLiteral("DeviceCapatiblities not compatible"));
    }
    const QString text = QStringLiteral("Bitte legen Sie einen Datenträger ein.");
    while (!m_burner.TestUnitReady(5000)) {
        if (!ask) {
            AddStatus(text, kError);
            throw SilentAbort(QStringLiteral("No disc in drive"));
        }
        if (Prompter().Show(IPrompter::Kind::Error, QString(), text,
                            {IPrompter::Answer::Retry, IPrompter::Answer::Cancel},
                            IPrompter::Answer::Retry) != IPrompter::Answer::Retry)
            throw SilentAbort(QStringLiteral("No disc in drive"));
    }
}

// Lists the files of one disc with the names they get there. The number runs on from the pictures
// to the CD files: after three pictures the first CD file gets 4.
TAuftragUploadPositionList TFinishBurnCdController::BuildUploadPositions(const TAuftrag& disc)
{
    TAuftragUploadPositionList list;
    int number = 0;
    for (const auto& bild : disc.GetBildPositionen()) {
        auto upload = std::make_unique<TAuftragUploadPosition>();
        upload->SetDirectory(bild->Directory());
        upload->SetFilename(bild->Filename());
        upload->SetChecksum(bild->Checksum());
        upload->SetSize(QFileInfo(bild->GetFullFileName()).size());
        upload->SetBreite(bild->Breite());
        upload->SetHoehe(bild->Hoehe());
        upload->SetUploadName(UploadName(++number, bild->Filename()));
        upload->AddPosition(bild);
        list.push_back(std::move(upload));
    }
    // Separate CD files are taken over only for orders that are purely a CD; otherwise the
    // pictures are the whole list.
    if (!disc.CdOnly())
        return list;
    auto files = disc.GetCdFileIterator();
    while (files.HasNext()) {
        const auto file = files.Next();
        auto upload = std::make_unique<TAuftragUploadPosition>();
        upload->SetDirectory(file->Directory());
        upload->SetFilename(file->Filename());
        upload->SetSize(QFileInfo(file->GetFullFileName()).size());
        upload->SetUploadName(UploadName(++number, file->Filename()));
        list.push_back(std::move(upload));
    }
    return list;
}

// Finds a root folder name not yet on the disc, ignoring case. If "123456" exists the result is
// "123456.01", then "123456.02" and so on, which keeps the content of earlier burns apart.
QString TFinishBurnCdController::DiscFolder(const QStringList& existing)
{
    const QString base = QStringLiteral("123456");
    QString folder = base;
    for (int counter = 1; existing.contains(folder, Qt::CaseInsensitive); ++counter)
        folder = base + QStringLiteral(".%1").arg(counter, 2, 10, QLatin1Char('0'));
    return folder;
}

// Creates the folder if needed, so callers can write to the returned path at once.
QString TFinishBurnCdController::TempFile(const QString& name) const
{
    const QString dir = HasSettings() ? TApplicationSettings::Instance().GetTempDir() : QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(name);
}

// Prepares and starts one disc. It returns while the burn is still running; WriteDone continues
// from there.
void TFinishBurnCdController::ProcessNextDisc()
{
    Log(QStringLiteral("Nächsten Auftrag verarbeiten"), TLogLevel::Debug);
    if (m_queue.empty())
        return;
    m_current = m_queue.front();
    // The current disc still counts as queued here, hence the + 1: for three discs the first gives
    // 3 - 3 + 1 = 1.
    AddStatus(QStringLiteral("Datenträger %1 von %2 - Vorbereiten")
                  .arg(DiscCount() - QueuedCount() + 1)
                  .arg(DiscCount()),
              kInfo);
    // Must come first, as the order files and PrepareDisc both work from m_uploadPositions.
    m_uploadPositions = BuildUploadPositions(*m_current);
    if (!m_current->CdOnly()) {
        WriteOrderDescription(*m_current);
        WriteOrderContainer();
    }
    BurnDisc(*m_current);
    // Removed only once BurnDisc has started the write, because BurnDisc counts on the disc still
    // being queued.
    m_queue.pop_front();
    Log(QStringLiteral("(noch %1 in Queue)").arg(QueuedCount()), TLogLevel::Debug);
}

void TFinishBurnCdController::WriteOrderDescription(const TAuftrag& disc)
{
    const QString dsc = TempFile(QStringLiteral("auftrag.dsc"));
    // PrepareDisc burns auftrag.zip from this same folder, so one left from an earlier disc must
    // not remain.
    QFile::remove(TempFile(QStringLiteral("auftrag.zip")));
    TAuftragDscWriter::CreateEditionWriter()->Execute(disc, true, dsc, m_uploadPositions,
                                                      disc.GetBildPositionen(), QString());
}

// Describes the whole order, not just the disc order, but with the upload positions of the current
// disc.
void TFinishBurnCdController::WriteOrderContainer()
{
    TAuftragKvrWriter().Execute(*m_auftrag, m_uploadPositions, TempFile(TAuftragKvrWriter::FileName()));
}

// Builds the disc layout anew from m_uploadPositions and the order files, which must have been
// written before.
void TFinishBurnCdController::PrepareDisc(TAuftrag& disc)
{
    Log(QStringLiteral("Datenträger vorbereiten"), TLogLevel::Debug);
    m_burner.ClearLayout();
    const QString folder = DiscFolder(m_burner.RootFolders());
    // WriteDone later copies this folder into the order, after the burn has succeeded.
    disc.SetExportMediumDir(QLatin1Char('/') + folder);
    for (const auto& upload : m_uploadPositions) {
        m_burner.CreateFolder(folder);
        m_burner.InsertFile(folder, upload->GetFullFileName(), upload->UploadName());
    }
    if (!disc.CdOnly()) {
        m_burner.InsertFile(folder, TempFile(QStringLiteral("auftrag.zip")), QStringLiteral("auftrag.zip"));
        m_burner.InsertFile(folder, TempFile(TAuftragKvrWriter::FileName()), TAuftragKvrWriter::FileName());
    }
}

// Checks the drive, lays out the files, compares the image size with the free space and starts the
// write. Until StartWrite each failure leaves by exception, so the progress timer runs only for a
// burn that has begun.
void TFinishBurnCdController::BurnDisc(TAuftrag& disc)
{
    Log(QStringLiteral("CD brennen"), TLogLevel::Debug);
    TDiscWriteOptions options;
    options.TestWrite = TestWrite();
    CheckDevice(true);
    PrepareDisc(disc);
    if (m_burner.FileCount() == 0 && m_burner.FolderCount() == 0)
        throw Exception(QStringLiteral("Es sind keine Dateien zum Brennen vorhanden."));
    // Reported once per order: a restart after a failed disc finds the voucher used.
    if (QueuedCount() == DiscCount() && SendsGutschein && m_auftrag->HasGutschein() &&
        !m_auftrag->Gutschein().Used()) {
        // The two counts are equal only for the first disc, before anything has left the queue.
        AddStatus(QStringLiteral("Gutschein an Server übermitteln"), kInfo);
        m_auftrag->Gutschein().Use();
    }
    options.ReplaceExistingFiles = true;
    options.Joliet = true;
    options.Finalize = false;
    // The size in blocks serves twice: for the space check below and as the 100 percent mark in
    // ProgressTick.
    m_imageBlocks = m_burner.PrepareImage(options);
    const std::int64_t freeBlocks = m_burner.FreeBlocks();
    if (freeBlocks < m_imageBlocks) {
        // A write-once disc is never spent on a write that cannot fit.
        m_burner.CancelImage();
        const QString text =
            QStringLiteral("Es ist zu wenig Platz auf dem Datenträger vorhanden. Es werden %1 MB "
                           "benötigt. Es sind nur %2 MB vorhanden.")
                .arg(BlocksToMb(double(m_imageBlocks)))
                .arg(BlocksToMb(double(freeBlocks)));
        Log(text, TLogLevel::Warning);
        AddStatus(text, kError);
        throw SilentAbort(QStringLiteral("Not enough space on the disc"));
    }
    const TDiscInfo info = m_burner.DiscInfo();
    Log(QStringLiteral("Using MCDB %1").arg(m_burner.Version()));
    Log(QStringLiteral("Using device ") + m_burner.DeviceName());
    Log(QStringLiteral("Disc Type: ") + info.Type);
    Log(QStringLiteral("Last Session: ") + QString::number(info.LastSession));
    Log(QStringLiteral("Eraseable: ") + (info.Erasable ? QStringLiteral("True") : QStringLiteral("False")));
    AddStatus(QStringLiteral("Datenträger %1 von %2 - Brennen")
                  .arg(DiscCount() - QueuedCount() + 1)
                  .arg(DiscCount()),
              kInfo);
    // Reset for each disc; left set by the previous one, it would keep ProgressTick from showing
    // any progress.
    m_finishing = false;
    if (!m_burner.StartWrite())
        throw SilentAbort(QStringLiteral("Burning failed"));
    Log(QStringLiteral("Burning cd"), TLogLevel::Debug);
    Title(0, 0);
    m_tmProgress.start();
    Fire(OnStateChanged);
}

// Polls the running write once a second. The end is taken from WriteFinished and not from the
// percentage, since closing the disc goes on after all blocks are written.
void TFinishBurnCdController::ProgressTick()
{
    LogMessages();
    QString error;
    if (m_burner.WriteFinished(error)) {
        LogMessages();
        WriteDone(error);
        return;
    }
    // While the disc is being closed, the ticks only wait for the end. The second test also
    // prevents a division by zero.
    if (m_finishing || m_imageBlocks <= 0)
        return;
    // With an image of 1000 blocks and 456 written this gives 45.6, rounded to 46. The cap holds
    // the display at 100 if more is written than the image size.
    const double blocks = double(m_burner.BytesWritten()) / double(IDiscBurner::BlockSize);
    const int percent = std::min(100, int(std::nearbyint(blocks / double(m_imageBlocks) * 100.0)));
    m_grid.SetProgress(percent);
    Title(1, percent);
    // No + 1 here, because the disc has already left the queue: of three discs with two still
    // queued, this is number 1.
    if (percent >= 100) {
        AddStatus(QStringLiteral("Datenträger %1 von %2 - Abschließen")
                      .arg(DiscCount() - QueuedCount())
                      .arg(DiscCount()),
                  kInfo);
        m_finishing = true;
    }
}

// Ends one disc. An error releases the buttons and drops the remaining discs; success records the
// folder, ejects and goes on to the next disc or finishes the order.
void TFinishBurnCdController::WriteDone(const QString& error)
{
    m_tmProgress.stop();
    Title(2, 0);
    bool next = false;
    if (!error.isEmpty()) {
        Log(error, TLogLevel::Error);
        AddStatus(QStringLiteral("Brennvorgang fehlgeschlagen: ") + error, kError);
    } else {
        AddStatus(QStringLiteral("Brennvorgang erfolgreich"), kInfo);
        if (m_current && m_auftrag) {
            // A restart after a partial success writes the same folder again: it is listed once.
            QStringList folders = m_auftrag->ExportMediumDir().split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (!folders.contains(m_current->ExportMediumDir()))
                folders << m_current->ExportMediumDir();
            m_auftrag->SetExportMediumDir(folders.join(QLatin1Char(',')));
            Log(m_auftrag->ExportMediumDir(), TLogLevel::Debug);
        }
        if (!m_burner.DeviceName().isEmpty())
            m_burner.Eject();
        next = !m_queue.empty();
        // After the last disc the busy state goes first, then the history is updated before OnNext
        // leaves the page.
        if (!next) {
            SetBusy(false);
            Fire(UpdateHistory);
            Fire(OnNext);
            Fire(OnStateChanged);
            return;
        }
        ShowInformation(QStringLiteral("Bitte legen Sie den nächsten Datenträger ein."));
        // The next disc starts from the timer, outside this handler. CheckDevice(true) then
        // prompts again if no disc is ready.
        m_tmBurnNext.start();
    }
    // Between two discs the buttons stay off: a start then would begin the order anew.
    SetBusy(next);
    Fire(OnStateChanged);
}

// Stops its timer first so that one tick handles one disc. It catches exceptions itself because
// Start has long returned by now.
void TFinishBurnCdController::BurnNextTick()
{
    m_tmBurnNext.stop();
    try {
        ProcessNextDisc();
    } catch (const SilentAbort&) {
        Failed(nullptr);
    } catch (const std::exception& e) {
        Failed(&e);
    }
}

// Stands in for the burning without touching the drive: ten waits of 300 ms plus a progress run of
// 101 steps of 10 ms, about 4 seconds. It finishes like a last disc, with the history before
// OnNext.
void TFinishBurnCdController::SimulateBurning()
{
    for (int i = 1; i <= 10; ++i) {
        AddStatus(QStringLiteral("Simulating CD Burning %1").arg(i), kInfo);
        DoWait(300);
        if (i == 3) {
            for (int percent = 0; percent <= 100; ++percent) {
                m_grid.SetProgress(percent);
                DoWait(10);
            }
        }
    }
    SetBusy(false);
    Fire(UpdateHistory);
    Fire(OnNext);
}

// A failure here is reported and logged but not passed on, since the discs are already burned. The
// wait keeps the message visible before the page moves on.
void TFinishBurnCdController::AppendHistory()
{
    AddStatus(QStringLiteral("History aktualisieren"), kInfo);
    try {
        if (m_auftrag)
            TAuftragHistoryAppender().Append(*m_auftrag);
    } catch (const std::exception& e) {
        AddStatus(QStringLiteral("Fehler beim Aktualisieren der History"), kError);
        Log(ExceptionMessage(e), TLogLevel::Error);
        DoWait(2000);
    }
}

void TFinishBurnCdController::LogMessages()
{
    for (const QString& message : m_burner.TakeMessages())
        Log(message);
}

void TFinishBurnCdController::DoWait(int ms) const
{
    FinishWait(ms, m_wait);
}

// Reports to m_titleProgress if set, otherwise to the application. State 0 marks the start, 1 a
// running burn with its percentage and 2 the end.
void TFinishBurnCdController::Title(int state, int percent) const
{
    if (m_titleProgress)
        m_titleProgress(state, percent);
    else if (HasSettings())
        TApplicationSettings::Instance().DoProgress(state, percent);
}

// Returns the names of the drives that can write, for a selection list. Drives that only read are
// logged and left out.
QStringList TFinishBurnCdController::InitWriters()
{
    try {
        InitBurner();
    } catch (const SilentAbort&) {
        // The page still shows its rows: no libraries or no drive leave the list empty.
    }
    QStringList writers;
    if (!m_burner.IsInitialized())
        return writers;
    for (const TDiscDevice& device : m_burner.Devices()) {
        if (device.Writer)
            writers << device.Name;
        else
            Log(QStringLiteral("Non-Writing Device ") + device.Name + QStringLiteral(" not added"),
                TLogLevel::Debug);
    }
    const QString selected = m_burner.DeviceName();
    if (!selected.isEmpty())
        m_burner.SelectDevice(selected);
    return writers;
}

// Selects the drive even without settings, but stores the name only when the burner accepted it.
// An unchanged name is not saved again.
void TFinishBurnCdController::ChooseWriter(const QString& name)
{
    if (name.isEmpty() || !m_burner.SelectDevice(name) || !HasSettings())
        return;
    TUserSettings& settings = TApplicationSettings::Instance().UserSettings();
    if (settings.Recorder().Name == name)
        return;
    settings.Recorder().Name = name;
    settings.Save();
}

// Events are optional; an unset one is skipped.
void TFinishBurnCdController::Fire(const Event& event)
{
    if (event)
        event();
}

} // namespace kvr
