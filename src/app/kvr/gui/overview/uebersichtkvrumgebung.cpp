/*
 * Answers the overview page's questions from the program-wide settings and the dealer and
 * catalogue repositories, and opens the dialogs, senders and card service for it. Nothing is
 * cached here, so a changed dealer or delivery choice shows at the next call. Queries that the
 * page may make before the settings exist test HasSettings() first and fall back to a neutral
 * value. The methods for terms, e-mail, customer address and sender go straight to the settings
 * and need them to be present. The second class forwards the online update in the same manner.
 */
#include "app/kvr/gui/overview/uebersichtkvrumgebung.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "app/kvr/business/update/kvrartikelstand.h"
#include "app/kvr/gui/overview/frmpreislisteoutdateddlg.h"
#include "app/kvr/gui/update/frmagbupdatedlg.h"
#include "app/kvr/gui/update/frmupdatedlg.h"
#include "app/kvr/gui/update/onlineupdatewindowhost.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvruser.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendler.h"
#include "business/catalogue/haendlerrepository.h"
#include "business/transfer/auftragftpsender.h"
#include "business/transfer/auftraghttpsender.h"
#include "business/transfer/kreditkartenvalidator.h"
#include "settings/user/internetusersettings.h"
#include "system/prompter.h"

namespace kvr {

namespace {

TKvrApplicationSettings& Settings()
{
    return TKvrApplicationSettings::Instance();
}

/// Without the program's settings (an order frame made before them) the page shows no dealer and
/// offers nothing.
bool HasSettings()
{
    // Asks Current(), which can be null, because the reference from Instance() has no way to say
    // that there are no settings yet.
    return TKvrApplicationSettings::Current() != nullptr;
}

} // namespace

std::shared_ptr<const THaendler> TUebersichtKvrUmgebung::Haendler() const
{
    if (!HasSettings())
        return nullptr;
    const std::optional<int> id = Settings().UserSettings().HaendlerId();
    // An empty id and the id 0 both mean that no dealer is chosen, so the repository is searched
    // only for a real id.
    if (!id || *id == 0)
        return nullptr;
    return THaendlerRepository::Instance().FindHaendler(*id);
}

bool TUebersichtKvrUmgebung::ShopWithPostal() const
{
    if (!HasSettings())
        return false;
    return Settings().KvrUserSettings().ShopWithPostal;
}

bool TUebersichtKvrUmgebung::IsPaymentAllowed(TZahlungsArtKind kind, TDeliveryType delivery) const
{
    if (!HasSettings())
        return false;
    return Settings().KvrVersionSettings().IsPaymentAllowed(kind, delivery);
}

double TUebersichtKvrUmgebung::PaymentLimit(TZahlungsArtKind kind) const
{
    if (!HasSettings())
        return 0;
    return Settings().KvrVersionSettings().GetPaymentLimit(kind);
}

double TUebersichtKvrUmgebung::Surcharge(TDeliveryType delivery, const QDate& date) const
{
    if (!HasSettings())
        return 0;
    return Settings().KvrVersionSettings().GetSurcharge(delivery, date);
}

bool TUebersichtKvrUmgebung::AuftragExportActive() const
{
    if (!HasSettings())
        return false;
    return Settings().VersionSettings().AuftragExport().Directory;
}

QString TUebersichtKvrUmgebung::Currency() const
{
    if (!HasSettings())
        return QString();
    return Settings().VersionSettings().Currency();
}

bool TUebersichtKvrUmgebung::AgbConfirmed() const
{
    return Settings().KvrUserSettings().AgbConfirmed;
}

void TUebersichtKvrUmgebung::SetAgbConfirmed()
{
    TKvrUserSettings& user = Settings().KvrUserSettings();
    user.AgbConfirmed = true;
    user.Save();
}

QString TUebersichtKvrUmgebung::Email() const
{
    return Settings().UserSettings().GetEmail();
}

TTransportMedia TUebersichtKvrUmgebung::TransportMedia() const
{
    if (!HasSettings())
        return TTransportMedia::Disc;
    return Settings().UserSettings().TransportMedia;
}

void TUebersichtKvrUmgebung::SetTransportMedia(TTransportMedia media)
{
    // Changes the value in memory only; unlike the setters for the terms and the address, this one
    // does not call Save().
    Settings().UserSettings().TransportMedia = media;
}

bool TUebersichtKvrUmgebung::IsWine() const
{
    if (!HasSettings())
        return false;
    return Settings().IsWine();
}

bool TUebersichtKvrUmgebung::IsArtikelUpToDate() const
{
    // True is the quiet answer here: false would report an outdated price list while there are no
    // settings to compare it with.
    if (!HasSettings())
        return true;
    const TKvrUserSettings& user = Settings().KvrUserSettings();
    // The state is read for the chosen dealer and delivery as well as for both repositories; a
    // missing dealer goes in as 0. UpdateInfo() then judges that state.
    const TKvrArtikelStand stand =
        TKvrArtikelStandReader::Read(TArtikelRepository::Instance(), THaendlerRepository::Instance(),
                                     user.HaendlerId().value_or(0), user.ShopWithPostal);
    return Settings().UpdateInfo().IsArtikelUpToDate(stand);
}

QString TUebersichtKvrUmgebung::KatalogVersion() const
{
    return TArtikelRepository::Instance().Version();
}

TLieferadresse TUebersichtKvrUmgebung::KundenLieferadresse() const
{
    const TKvrUser& customer = Settings().KvrUserSettings().Customer();
    // The values are matched by position, so their order must follow the members of
    // TLieferadresse. Swapping two of the five strings would still compile and would mix up the
    // address.
    return {customer.DeliveryActive,  customer.DeliveryName, customer.DeliveryStreet,
            customer.DeliveryCountry, customer.DeliveryZip,  customer.DeliveryCity};
}

void TUebersichtKvrUmgebung::SetKundenLieferadresse(const TLieferadresse& adresse)
{
    TKvrUserSettings& user = Settings().KvrUserSettings();
    // Customer() gives a reference into the user settings, so the assignments below change the
    // stored customer directly and one Save() after the last field writes them together.
    TKvrUser& customer = user.Customer();
    customer.DeliveryActive = adresse.active;
    customer.DeliveryName = adresse.name;
    customer.DeliveryStreet = adresse.strasse;
    customer.DeliveryCountry = adresse.land;
    customer.DeliveryZip = adresse.plz;
    customer.DeliveryCity = adresse.ort;
    user.Save();
}

bool TUebersichtKvrUmgebung::ConfirmAgb()
{
    TFrmAgbUpdateDlg dialog(m_parent);
    dialog.Prepare();
    return dialog.exec() == QDialog::Accepted;
}

bool TUebersichtKvrUmgebung::AskPreislisteUpdate()
{
    TFrmPreislisteOutdatedDlg dialog(m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void TUebersichtKvrUmgebung::Terminate()
{
    // The queued call lets the current handler return to the event loop before the program quits,
    // so code after Terminate() in the caller still runs.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

std::unique_ptr<TAuftragSender> TUebersichtKvrUmgebung::CreateSender(TAuftrag& auftrag, bool prepareOnly)
{
    // Only ipHttp selects the HTTP sender; every other protocol value ends up with FTP.
    if (Settings().UserSettings().Internet().Protocol == TInternetUserSettingsProtocol::ipHttp)
        return std::make_unique<TAuftragHttpSender>(auftrag, prepareOnly);
    return std::make_unique<TAuftragFtpSender>(auftrag, prepareOnly);
}

void TUebersichtKvrUmgebung::PayByCard(const TAuftrag& auftrag, const QString& orderNumber)
{
    TKreditKartenValidator().Pay(auftrag, orderNumber);
}

void TUebersichtKvrUmgebung::CheckCardPayment(TAuftrag& auftrag, const QString& orderNumber)
{
    // Nothing is caught or returned, so a normal return is the sole sign of a confirmed payment
    // and an exception reaches the caller.
    TKreditKartenValidator().Check(auftrag, orderNumber);
}

bool TUebersichtOnlineUpdateController::IsUpdateRequired() const
{
    return TKvrApplicationSettings::Instance().IsUpdateRequired();
}

bool TUebersichtOnlineUpdateController::ShowRequiredUpdate()
{
    TFrmUpdateDlg dialog(m_parent);
    // Any result other than Yes, including a closed window, counts as a refusal. After Yes the end
    // of the program is requested here, before the caller sees true.
    if (dialog.ShowUpdate(true) != TFrmUpdateDlg::Result::Yes)
        return false;
    TFrmUpdateDlg::RequestProgramEnd();
    return true;
}

bool TUebersichtOnlineUpdateController::Execute(TAuftrag& auftrag)
{
    return TOnlineUpdateWindowHost::Execute(false, &auftrag, nullptr, m_parent);
}

} // namespace kvr
