#pragma once

// What the upload page does: the estimate, the choice of sender, its statuses and the buttons.

#include <functional>
#include <memory>

#include <QString>

#include "gui/finish/finishsender.h"

namespace kvr {

class IStatusPicture;
class TAuftrag;
class TAuftragSender;
class TFraStatusGrid;

/// Drives the upload of one order for the upload page: starts a transfer with the user's protocol
/// (continuing the booked order of the overview, or the failed transfer before, or withdrawing that
/// one when the protocol changed), writes the statuses into the grid, keeps the buttons and the title
/// percentage and moves on after success. Knows no widget but the grid.
class TFinishUploadController
{
public:
    struct TButtons
    {
        bool NextVisible = false; ///< btnNext, the retry: only after a failure
        bool CancelVisible = false;
        bool PreviousEnabled = false;
    };
    using Event = std::function<void()>;
    /// Waits `ms` milliseconds with the events running.
    using Wait = std::function<void(int ms)>;
    using ProtocolSource = std::function<TUploadProtocol()>;

    static constexpr int kDescriptionWidth = 150;

    /// `grid` and `factory` are not owned and outlive the controller.
    TFinishUploadController(TFraStatusGrid& grid, IFinishSenderFactory& factory);
    ~TFinishUploadController();

    void SetAuftrag(TAuftrag* auftrag) { m_auftrag = auftrag; }
    /// Replaces the maker of the transfers (not owned; tests give a scripted one).
    void SetFactory(IFinishSenderFactory& factory) { m_factory = &factory; }
    /// The sender with the order the overview booked (not owned); taken over by the next start.
    void SetRegisteredSender(const TAuftragSender* sender) { m_registered = sender; }
    const TAuftragSender* RegisteredSender() const { return m_registered; }
    /// The picture the status handler shows the file in transfer in (not owned; may be null).
    void SetPicture(IStatusPicture* picture) { m_picture = picture; }
    void SetWait(Wait wait) { m_wait = std::move(wait); }
    /// The protocol of the user's internet settings unless set.
    void SetProtocolSource(ProtocolSource source) { m_protocol = std::move(source); }

    /// The page is shown: an empty grid, no transfer, the estimate row, then StartUpload.
    void Show();
    /// Starts or continues the transfer (the page's btnNext and btnRetry).
    void StartUpload();
    void Cancel();
    /// Back to the overview: asks first after a failure; withdraws the order and drops the transfer.
    void Previous();
    /// The base close check: refused while the upload runs; a failed transfer's order is withdrawn.
    void CloseQuery(bool& canClose);

    /// A transfer exists that has neither ended well nor failed.
    bool IsUploadActive() const;
    bool IsCancelEnabled() const { return Buttons().CancelVisible; }
    TButtons Buttons() const;
    IFinishSender* Sender() const { return m_sender.get(); }
    /// The title percentage of file `resumeIndex + 2` of `count` at `percent` (halves to even).
    static int TitlePercent(int resumeIndex, int count, int percent);

    // The page's handlers of the three transfer events (on the page's thread).
    void ShowSenderStatus();
    void ShowProgress();
    void SenderTerminated();

    // The edition's steps around the transfer; empty unless set.
    Event SaveCartBackup;
    Event RemoveCartBackup;
    Event UpdateHistory;
    // The page's events.
    Event OnNext;
    Event OnPrevious;
    Event OnStateChanged;
    /// The buttons may have changed.
    Event OnButtonsChanged;

    /// A grid row; kind 0 marks an error.
    void AddStatus(const QString& text, std::uint8_t kind);
    void DoWait(int ms) const;

private:
    void SimulateUpload();
    TUploadProtocol Protocol() const;
    void AddEstimate();
    static void Progress(int state, int percent);
    static void Fire(const Event& event);

    TFraStatusGrid& m_grid;
    IFinishSenderFactory* m_factory;
    TAuftrag* m_auftrag = nullptr;
    const TAuftragSender* m_registered = nullptr;
    IStatusPicture* m_picture = nullptr;
    std::unique_ptr<IFinishSender> m_sender;
    Wait m_wait;
    ProtocolSource m_protocol;
};

} // namespace kvr
