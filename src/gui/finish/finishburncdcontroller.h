#pragma once

// What the burn page does: the disc check, the split into discs and the writing of one after another.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimer>

#include "business/order/auftraguploadpositionlist.h"

namespace kvr {

class IDiscBurner;
class TAuftrag;
class TFraStatusGrid;

/// Drives the burning of one order for the burn page: checks the drive and its disc, splits the order
/// into as many disc orders as the disc's space needs, writes each into a folder of its own (the
/// images under their upload names, the zipped description and the container) and polls the writing
/// with a timer; a disc whose space is known to be too small is never written. The status rows go
/// into the grid. Knows no widget but the grid.
class TFinishBurnCdController
{
public:
    using Event = std::function<void()>;
    using AuftragList = std::vector<std::unique_ptr<TAuftrag>>;
    /// Waits `ms` milliseconds with the events running.
    using Wait = std::function<void(int ms)>;
    /// The title-bar progress: state 0 starts, 1 shows `percent`, 2 ends.
    using TitleProgress = std::function<void(int state, int percent)>;

    static constexpr int kDescriptionWidth = 150;

    /// `grid` and `burner` are not owned and outlive the controller.
    TFinishBurnCdController(TFraStatusGrid& grid, IDiscBurner& burner);
    ~TFinishBurnCdController();
    TFinishBurnCdController(const TFinishBurnCdController&) = delete;
    TFinishBurnCdController& operator=(const TFinishBurnCdController&) = delete;

    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    TAuftrag* Auftrag() const { return m_auftrag; }
    void SetWait(Wait wait) { m_wait = std::move(wait); }
    void SetTitleProgress(TitleProgress progress) { m_titleProgress = std::move(progress); }
    IDiscBurner& Burner() const { return m_burner; }

    /// The page is shown: an empty grid, the mode rows, InitBurnerStep (InitBurner unless set), then
    /// the tray opens.
    void Show();
    /// Sets the libraries up and selects the user's writer; raises an abort with its error row when
    /// that fails or no drive exists.
    void InitBurner();
    /// btnNext: checks the disc, splits the order and starts the first disc. Never raises.
    void Start();
    /// btnPrevious.
    void Previous();

    /// The progress timer's tick: the write's end or its progress.
    void ProgressTick();
    /// The next-disc timer's tick (it switches itself off).
    void BurnNextTick();
    /// The end of a write; `error` is empty on success.
    void WriteDone(const QString& error);

    /// btnNext is disabled: the order's job runs.
    bool IsBusy() const { return m_busy; }
    bool ProgressTimerActive() const { return m_tmProgress.isActive(); }
    bool BurnNextTimerActive() const { return m_tmBurnNext.isActive(); }
    const AuftragList& DiscOrders() const { return m_discOrders; }
    int QueuedCount() const { return int(m_queue.size()); }

    /// One upload position per image position of `disc`, without grouping, numbered 1.. with the
    /// file name from its first "-"; for a disc-only order the extra disc files follow, numbered on.
    static TAuftragUploadPositionList BuildUploadPositions(const TAuftrag& disc);
    /// "123456", or the first of "123456.01", "123456.02", ... that is not among `existing`.
    static QString DiscFolder(const QStringList& existing);
    /// The edition's InitBurner: InitBurner without its abort, so that the page keeps its rows, then
    /// the names of the writing drives (the selected one stays selected).
    QStringList InitWriters();
    /// The user chose the writer `name`: it is selected, and stored in the user settings when it is
    /// another than theirs.
    void ChooseWriter(const QString& name);
    /// Appends "History aktualisieren" and the order to the history; an error is shown as a row.
    void AppendHistory();

    /// A grid row; kind 0 marks an error.
    void AddStatus(const QString& text, std::uint8_t kind);

    // The edition's steps; empty unless set.
    Event InitBurnerStep;
    Event UpdateHistory;
    Event BeforePrevious;
    /// Whether the first disc reports the order's voucher as used.
    bool SendsGutschein = true;
    // The page's events.
    Event OnNext;
    Event OnPrevious;
    Event OnStateChanged;
    /// The buttons' enabled state may have changed.
    Event OnButtonsChanged;

private:
    void CheckDevice(bool ask);
    void ProcessNextDisc();
    void PrepareDisc(TAuftrag& disc);
    void BurnDisc(TAuftrag& disc);
    void WriteOrderDescription(const TAuftrag& disc);
    void WriteOrderContainer();
    void SimulateBurning();
    void Failed(const std::exception* error);
    void SetBusy(bool busy);
    int DiscCount() const { return int(m_discOrders.size()); }
    QString TempFile(const QString& name) const;
    void LogMessages();
    void DoWait(int ms) const;
    void Title(int state, int percent) const;
    static void Fire(const Event& event);

    TFraStatusGrid& m_grid;
    IDiscBurner& m_burner;
    TAuftrag* m_auftrag = nullptr;
    AuftragList m_discOrders;
    std::deque<TAuftrag*> m_queue;
    TAuftrag* m_current = nullptr;
    TAuftragUploadPositionList m_uploadPositions;
    std::int64_t m_imageBlocks = 0;
    bool m_finishing = false;
    bool m_busy = false;
    QTimer m_tmProgress;
    QTimer m_tmBurnNext;
    Wait m_wait;
    TitleProgress m_titleProgress;
};

} // namespace kvr
