#pragma once

// The online update as the program's commands start it.

#include <QString>

#include "app/kvr/business/update/onlineupdatetasks.h"

namespace kvr {

class TArtikel;
class TAuftrag;
class TAuftragPositionBild;

/// What the update needs of the program's windows.
class IOnlineUpdateHost
{
public:
    virtual ~IOnlineUpdateHost() = default;

    /// Runs the update window over `tasks`; true when it closed with OK. `done` receives the tasks
    /// whose work finished.
    virtual bool RunUpdateWindow(TOnlineUpdateTasks tasks, TOnlineUpdateTasks& done) = 0;
    /// Lets the user choose a dealer of the new list (the settings, dealer only); true on OK.
    virtual bool ChooseDealer(TAuftrag* auftrag) = 0;
    /// Loads every skin again after new skin files were installed.
    virtual void ReloadSkins() = 0;
};

/// Works out which update tasks are due, runs the update window when there is something to do, and
/// then applies what the update changed to the dealer choice, the open order and the skins.
class TOnlineUpdateController
{
public:
    explicit TOnlineUpdateController(IOnlineUpdateHost& host) : m_host(host) {}

    /// The whole update; true when the update window was shown and closed with OK. When the user's
    /// dealer is no longer listed, the dealer is chosen again and the update runs once more; what
    /// either run installed is applied.
    bool Execute(bool force, TAuftrag* auftrag);

    /// Connect and check always; the archives and the file base when they were not installed today
    /// (the catalogue only for a chosen dealer), or all of them when `force`; the customer's data when
    /// they changed.
    TOnlineUpdateTasks GetDueTasks(bool force) const;
    /// The update window over the due tasks; no window (false, nothing done) when only connect and
    /// check are due or the program is not set up for the lab's services.
    bool RunUpdateDialog(bool force, TOnlineUpdateTasks& done);
    /// The first start is over and the customer gave an e-mail address.
    static bool IsOnlineSetUp();
    /// Clears a dealer that vanished (telling the user) and takes the only dealer of the list when
    /// there is just one; true then.
    bool ChooseDealerAgain();
    /// Drops the image positions whose article the catalogue no longer has (one warning lists them),
    /// refreshes the others from their articles, and drops a delivery position whose article changed.
    void RemoveUnorderablePositions(TAuftrag* auftrag);
    /// Takes the refreshed article into the position; a position without description keeps its name,
    /// and the position's system flag (with a system position's prices) stays.
    static void RebindPosition(TAuftragPositionBild& position, const TArtikel& artikel);

private:
    bool UserDealerListed() const;

    IOnlineUpdateHost& m_host;
    QString m_deliveryArtikelNr;
};

} // namespace kvr
