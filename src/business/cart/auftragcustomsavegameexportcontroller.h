#pragma once

// Saves the cart for the next start.

#include <functional>

#include <QDateTime>
#include <QString>

namespace kvr {

class TAuftrag;

/// Saves the cart as an order archive without images into the saved-orders folder, after asking the
/// user unless forced, and deletes the saved carts after an upload.
class TAuftragCustomSaveGameExportController
{
public:
    using BeforeSaving = std::function<void()>;

    TAuftragCustomSaveGameExportController();

    /// Saves `auftrag` when `force` or when AskSave says so. Cancel in the question raises the silent
    /// abort "Shutdown aborted"; other errors reach the caller with the context
    /// "TAuftragCustomSaveGameExportController.Execute".
    void Execute(TAuftrag& auftrag, bool force);
    /// False for an order that was saved already or has no image position; else the user's answer.
    bool AskSave(const TAuftrag& auftrag);
    /// Deletes everything in the saved-orders folder; raises when something stays.
    void DeleteSaveGames();

    /// Runs before the order is written (the cart imports its pending files then).
    void SetBeforeSaving(BeforeSaving event) { m_beforeSaving = std::move(event); }
    void SetShowStatusWindow(bool show) { m_showStatusWindow = show; }
    bool ShowStatusWindow() const { return m_showStatusWindow; }
    /// Replaces the clock of the archive ids (tests).
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    /// The folder the saved carts lie in.
    static QString SaveDir();

private:
    BeforeSaving m_beforeSaving;
    bool m_showStatusWindow = true;
    std::function<QDateTime()> m_clock;
};

} // namespace kvr
