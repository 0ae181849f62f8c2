/*
 * Decides which update tasks are due, lets the host's window run them, and then brings the dealer
 * choice, the open order and the skins in line with what was installed. Execute drives this:
 * RunUpdateDialog takes the tasks from GetDueTasks and hands them to the host, which reports the
 * finished ones in `done`, and those flags select the follow-up work. The delivery article's
 * number, noted before the window runs, is the only state kept between the methods.
 */
#include "app/kvr/business/update/onlineupdatecontroller.h"

#include "app/kvr/business/update/kvrartikelstand.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikel.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendler.h"
#include "business/catalogue/haendlerlist.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "system/prompter.h"

namespace kvr {

namespace {

using namespace OnlineUpdateTask;

TKvrApplicationSettings& Settings()
{
    return TKvrApplicationSettings::Instance();
}

} // namespace

bool TOnlineUpdateController::Execute(bool force, TAuftrag* auftrag)
{
    TOnlineUpdateTasks done = 0;
    bool result = RunUpdateDialog(force, done);
    TKvrUserSettings& user = Settings().KvrUserSettings();
    // The dealer can only have vanished after a new list was installed; without a chosen dealer
    // the question is open in any case.
    if (((done & Dealers) || !user.HaendlerId()) && !UserDealerListed()) {
        bool again = ChooseDealerAgain();
        // ChooseDealerAgain has already settled a list with a single dealer, and an empty list
        // offers no choice, so the user is asked only from two dealers on. An OK counts only if a
        // dealer id is set afterwards.
        if (!again && THaendlerRepository::Instance().GetHaendlerList()->Count() > 1)
            again = m_host.ChooseDealer(auftrag) && user.HaendlerId().has_value();
        if (again) {
            // The second run finds today's installs up to date; what the first one did still counts.
            TOnlineUpdateTasks more = 0;
            result = RunUpdateDialog(force, more);
            done |= more;
        }
    }
    // `done` holds the work of both runs here, so articles installed by the first run are applied
    // even if the second installed none.
    if (done & Articles) {
        RemoveUnorderablePositions(auftrag);
        TArtikelRepository::Instance().Changed().Notify();
    }
    if (done & Filebase)
        m_host.ReloadSkins();
    return result;
}

TOnlineUpdateTasks TOnlineUpdateController::GetDueTasks(bool force) const
{
    TKvrApplicationSettings& settings = Settings();
    const TKvrUpdateInfo& info = settings.UpdateInfo();
    const TKvrUserSettings& user = settings.KvrUserSettings();
    THaendlerRepository& haendler = THaendlerRepository::Instance();
    TArtikelRepository& artikel = TArtikelRepository::Instance();
    // Both repositories are brought up to date first, because the comparisons below read the
    // dealer list and the catalogue in memory.
    haendler.CheckReload();
    artikel.CheckReload();

    TOnlineUpdateTasks due = Connect | Check;
    if (!info.IsSystemUpToDate() || force)
        due |= System;
    // `force` has no influence here: customer data go out only when they are marked as changed.
    if (user.Customer().SynchronizationRequired)
        due |= UserData;
    // A list whose Zentrale differs from the one in the version settings is due even if it was
    // refreshed recently.
    if (!info.IsDealerUpToDate() || haendler.Zentrale().Id() != settings.VersionSettings().Zentrale().Id() ||
        force)
        due |= Dealers;
    const int dealer = user.HaendlerId().value_or(0);
    // Without a dealer there is no catalogue to ask for, so even `force` does not add the
    // articles.
    if (dealer != 0 && (!info.IsArtikelUpToDate(
                            TKvrArtikelStandReader::Read(artikel, haendler, dealer, user.ShopWithPostal)) ||
                        force))
        due |= Articles;
    if (!info.IsFilebaseUpToDate() || force)
        due |= Filebase;
    return due;
}

bool TOnlineUpdateController::RunUpdateDialog(bool force, TOnlineUpdateTasks& done)
{
    done = 0;
    const TOnlineUpdateTasks due = GetDueTasks(force);
    if (due & Articles) {
        // Noted before the window runs, since a new catalogue may bring another delivery article;
        // RemoveUnorderablePositions compares against this number.
        m_deliveryArtikelNr = TArtikelRepository::Instance().GetDeliveryArtikel()->Number();
    }
    // Connect and Check are in every result of GetDueTasks, so exactly these two mean that no real
    // work is due.
    if (due == (Connect | Check) || !IsOnlineSetUp())
        return false;
    return m_host.RunUpdateWindow(due, done);
}

bool TOnlineUpdateController::IsOnlineSetUp()
{
    const TKvrUserSettings& user = Settings().KvrUserSettings();
    return !user.Customer().FirstRun && !user.GetEmail().isEmpty();
}

bool TOnlineUpdateController::UserDealerListed() const
{
    const std::optional<int> dealer = Settings().UserSettings().HaendlerId();
    THaendlerRepository& haendler = THaendlerRepository::Instance();
    haendler.CheckReload();
    return dealer && haendler.FindHaendler(*dealer);
}

bool TOnlineUpdateController::ChooseDealerAgain()
{
    TKvrApplicationSettings& settings = Settings();
    TKvrUserSettings& user = settings.KvrUserSettings();
    if (user.HaendlerId()) {
        // The vanished dealer is cleared before the list is looked at, so the user is left without
        // a dealer unless a single one can be taken below.
        user.SetHaendler(std::nullopt);
        if (settings.VersionSettings().Zentrale().Id() != -1)
            ShowInformation(
                QStringLiteral("Der von Ihnen ausgewählte Händler ist nicht länger verfügbar. Bitte "
                               "wählen Sie einen neuen Händler."));
    }
    bool chosen = false;
    const auto list = THaendlerRepository::Instance().GetHaendlerList();
    if (list->Count() == 1) {
        user.SetHaendler(list->GetItem(0).Id());
        chosen = true;
    }
    user.Save();
    return chosen;
}

void TOnlineUpdateController::RemoveUnorderablePositions(TAuftrag* auftrag)
{
    if (!auftrag)
        return;
    TArtikelRepository& artikel = TArtikelRepository::Instance();
    artikel.CheckReload();
    QString removed;
    for (const auto& position : auftrag->GetBildPositionen()) {
        // An empty article is how a missing number shows here; a position with such an article
        // falls through to the removal.
        if (const auto refreshed = artikel.FindArtikel(position->ArtikelNr()); !refreshed->IsEmpty()) {
            RebindPosition(*position, *refreshed);
            continue;
        }
        // The line for the warning is put together before the position leaves the order.
        removed += position->ArtikelNr() + QStringLiteral(", ") + position->Bezeichnung() +
                   QStringLiteral(", ") + position->GetFullFileName() + QLatin1Char('\n');
        auftrag->Positionen().Remove(position.get());
    }
    const QString deliveryNr = artikel.GetDeliveryArtikel()->Number();
    // An empty number means none was noted, and then no delivery position is touched. If "A1" was
    // noted and the catalogue now says "B2", the position with "A1" goes.
    if (!m_deliveryArtikelNr.isEmpty() && deliveryNr != m_deliveryArtikelNr) {
        if (const auto old = auftrag->FindPosition(m_deliveryArtikelNr))
            auftrag->Positionen().Remove(old.get());
    }
    if (!removed.isEmpty())
        ShowWarning(
            QStringLiteral("Die Aktualisierung der Artikel hat ergeben das folgende Positionen leider nicht "
                           "mehr bestellbar  sind und daher aus dem Auftrag entfernt werden mussten: \n\n") +
            removed);
    auftrag->NotifyChanged();
}

void TOnlineUpdateController::RebindPosition(TAuftragPositionBild& position, const TArtikel& artikel)
{
    // These values are read before AssignArtikel, which may replace them, and are written back
    // afterwards as far as they must survive.
    const bool withoutDescription = position.Dsc().isEmpty();
    const QString name = position.Bezeichnung();
    const bool system = position.SystemPosition();
    const double preis = position.Preis();
    const double preisBasis = position.PreisBasis();
    position.AssignArtikel(artikel);
    if (withoutDescription) {
        position.SetBezeichnung(name);
        position.SetDsc(QString());
    }
    position.SetSystemPosition(system);
    // Only a system position keeps its prices; the others take what AssignArtikel gave them.
    if (system) {
        position.SetPreis(preis);
        position.SetPreisBasis(preisBasis);
    }
}

} // namespace kvr
