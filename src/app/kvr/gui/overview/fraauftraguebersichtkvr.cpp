/*
 * Connects the skin controls and workflow events of the overview step with
 * TFraAuftragUebersichtKvrController, which holds the logic and the state. Clicks and the events
 * that need the order first hand the step's current order to the controller and then call it.
 * Results come back through callbacks set in Wire() and through ApplyViews(), which copies the
 * controller's views and labels to the skin. The skin must be built before ApplyViews() has any
 * effect.
 */
#include "app/kvr/gui/overview/fraauftraguebersichtkvr.h"

#include "app/kvr/gui/overview/fraauftraguebersichtkvrcontroller.h"
#include "app/kvr/gui/overview/uebersichtkvrumgebung.h"
#include "app/kvr/gui/update/frmagbupdatedlg.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "gui/dialogs/helppages.h"
#include "gui/skin/skinguibutton.h"
#include "gui/skin/skinguilabel.h"
#include "gui/skin/skinguipaintbox.h"
#include "gui/skin/urlopener.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"

namespace kvr {

namespace {

TUebersichtUmgebung ProgramUmgebung(QWidget* parent)
{
    TUebersichtUmgebung umgebung = TUebersichtUmgebung::FromApplication(TApplicationSettings::GetAppDir());
    // The lambda keeps the bare pointer, so the parent must still exist when the cut help is
    // opened.
    umgebung.showCutHelp = [parent] {
        TMainWindowDialogs(parent).ShowHelp(static_cast<int>(THelpContext::hcBildZuschnitt), QString());
    };
    return umgebung;
}

} // namespace

TFraAuftragUebersichtKvr::TFraAuftragUebersichtKvr(QWidget* parent, const QString& name,
                                                   const QString& className, const QString& skinFile,
                                                   const QString& title, int buttons)
    : TFraAuftragUebersichtKvr(parent, name, className, skinFile, title, buttons, ProgramUmgebung(parent),
                               std::make_shared<TUebersichtKvrUmgebung>(parent),
                               std::make_shared<TUebersichtOnlineUpdateController>(parent))
{
    // Only this constructor listens for a change of dealer; a page built with an environment
    // passed in does not. The flag records the attachment for the destructor.
    if (TApplicationSettings::HasInstance()) {
        TApplicationSettings::Instance().UserSettings().HaendlerChanged().Attach(
            TNotifyEvent::Bind(this, &TFraAuftragUebersichtKvr::HaendlerChanged));
        m_listensToDealer = true;
    }
}

TFraAuftragUebersichtKvr::TFraAuftragUebersichtKvr(QWidget* parent, const QString& name,
                                                   const QString& className, const QString& skinFile,
                                                   const QString& title, int buttons,
                                                   TUebersichtUmgebung umgebung,
                                                   std::shared_ptr<IUebersichtKvrUmgebung> kvr,
                                                   std::shared_ptr<IUebersichtUpdateController> update)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons),
      m_controller(std::make_unique<TFraAuftragUebersichtKvrController>(*this, std::move(umgebung),
                                                                        std::move(kvr), std::move(update)))
{
    SetSavesCartOnClose(true);
    Wire();
}

TFraAuftragUebersichtKvr::~TFraAuftragUebersichtKvr()
{
    // The settings may already be gone when the page is destroyed, hence the second HasInstance()
    // test. Detach needs the same object and method as Attach to find the handler. The guard is
    // there because an exception leaving a destructor ends the program.
    GuardEntry([this] {
        if (m_listensToDealer && TApplicationSettings::HasInstance())
            TApplicationSettings::Instance().UserSettings().HaendlerChanged().Detach(
                TNotifyEvent::Bind(this, &TFraAuftragUebersichtKvr::HaendlerChanged));
    });
}

void TFraAuftragUebersichtKvr::Wire()
{
    // The page's own OnNext is read when the controller fires, not here, so a handler assigned
    // after construction is still reached.
    m_controller->OnNext = [this] { Fire(OnNext); };
    m_controller->OnPrevious = [this] { Fire(OnPrevious); };
    m_controller->OnStateChanged = [this] {
        // The flag is set before the event, so a listener that asks the page already sees the new
        // registration state.
        SetHasOrderNumber(m_controller->IsRegistered());
        Fire(OnStateChanged);
    };
    m_controller->OnViewsChanged = [this] { ApplyViews(); };
}

void TFraAuftragUebersichtKvr::Click(const std::function<void()>& body)
{
    GuardEntry([this, &body] {
        // The controller keeps the order it was last given, so it is refreshed before the body
        // runs; otherwise a click could act on the order shown earlier.
        m_controller->SetAuftrag(Auftrag());
        body();
    });
}

void TFraAuftragUebersichtKvr::CreateSkinControls()
{
    // The handlers refer to the controller object itself, so they stay valid after this method
    // returns, for as long as m_controller holds it.
    TFraAuftragUebersichtKvrController& c = *m_controller;
    AddSkinLabel(QStringLiteral("lblTitle"), QStringLiteral("Auftragsübersicht"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this, &c] { Click([&c] { c.NextClick(); }); });
    AddSkinButton(QStringLiteral("btnPrevious"), [this, &c] { Click([&c] { c.PreviousClick(); }); });
    AddSkinPlainButton(QStringLiteral("lblGutschein"));
    AddSkinButton(QStringLiteral("btnBildZuschnittInfo"),
                  [this, &c] { Click([&c] { c.BildZuschnittInfoClick(); }); });
    AddSkinButton(QStringLiteral("btnBonAdd"), [this, &c] { Click([&c] { c.AddGutschein(); }); });
    AddSkinButton(QStringLiteral("btnBonDelete"), [this, &c] { Click([&c] { c.DeleteGutschein(); }); });
    for (const char* caption :
         {"lblKunde", "lblName", "lblStrasse", "lblLandPLZOrt", "lblLieferkundeName", "lblLieferkundeStrasse",
          "lblLieferkundeLandPLZOrt", "lblHaendler", "lblPaymentType", "lblBankBlz", "lblBankKontoNr",
          "lblPayHinweis1", "lblPayHinweis2", "lblPreislisteAltHinweis"})
        AddSkinPlainButton(QString::fromLatin1(caption));
    // Opening the terms needs no order, so this button bypasses Click() and has its own guard.
    AddSkinButton(QStringLiteral("btnShowAgb"), [] { GuardEntry([] { OpenAgbUrl(DesktopUrlOpener()); }); });
    AddSkinButton(QStringLiteral("btnNextDirectoryExport"),
                  [this, &c] { Click([&c] { c.NextDirectoryExportClick(); }); });
    AddSkinButton(QStringLiteral("btnPayment"), [this, &c] { Click([&c] { c.PaymentClick(); }); });
    AddSkinButton(QStringLiteral("btnNextUpload"), [this, &c] { Click([&c] { c.NextUploadClick(); }); });
    // The texts are placeholders until ApplyViews() puts in the labels of the controller; the two
    // upload labels start empty.
    const std::pair<const char*, const char*> labels[] = {
        {"lblHaendlerName", "Name"},       {"lblHaendlerZusatz", "Zusatz"},
        {"lblHaendlerStrasse", "Strasse"}, {"lblHaendlerLandPLZOrt", "LandPLZOrt"},
        {"lblUploadInfoSize", ""},         {"lblUploadInfoTime", ""}};
    for (const auto& [name, text] : labels)
        AddSkinLabel(QString::fromLatin1(name), QString::fromLatin1(text), true, taLeftJustify);
}

void TFraAuftragUebersichtKvr::InitializeTask()
{
    TFraAuftragPlainStep::InitializeTask();
    // The controls have to exist before ApplyViews() below, which returns at once without a paint
    // box.
    BuildSkin();
    m_controller->SetAuftrag(Auftrag());
    m_controller->InitializeTask();
    ApplyViews();
}

void TFraAuftragUebersichtKvr::ShowTask()
{
    m_controller->SetAuftrag(Auftrag());
    GuardEntry([this] {
        // The controller's ShowTask() requires an order, so it is left out when the step has none;
        // the page itself is shown all the same.
        if (Auftrag() != nullptr)
            m_controller->ShowTask();
    });
    SetHasOrderNumber(m_controller->IsRegistered());
    TFraAuftragPlainStep::ShowTask();
    ApplyViews();
}

void TFraAuftragUebersichtKvr::AuftragChanged(void* sender)
{
    TFraAuftragPlainStep::AuftragChanged(sender);
    // A hidden page skips the work, because ShowTask() recalculates the positions and labels when
    // the page appears.
    if (!IsTaskVisible())
        return;
    m_controller->SetAuftrag(Auftrag());
    m_controller->AuftragChanged();
    ApplyViews();
}

void TFraAuftragUebersichtKvr::ArtikelRepositoryChanged(void* sender)
{
    TFraAuftragPlainStep::ArtikelRepositoryChanged(sender);
    // No order is handed over, since the controller only refreshes its views here; they reach the
    // skin through OnViewsChanged.
    m_controller->ArtikelRepositoryChanged();
}

void TFraAuftragUebersichtKvr::HaendlerChanged(void*)
{
    // The event comes from the user settings and can arrive before the skin is built. A missing
    // lblPaymentType is taken as the sign of that, and ShowTask() later reads the current dealer
    // anyway.
    if (PaintBox() == nullptr || !PaintBox()->FindControl(QStringLiteral("lblPaymentType")))
        return;
    m_controller->SetAuftrag(Auftrag());
    m_controller->HaendlerChange();
    ApplyViews();
}

void TFraAuftragUebersichtKvr::CloseQuery(bool closing, bool& canClose)
{
    m_controller->SetAuftrag(Auftrag());
    // The controller may withdraw a booked order here, so the order number flag is read again
    // afterwards and the base class decides about closing with the new state.
    m_controller->CloseQuery(IsTaskVisible());
    SetHasOrderNumber(m_controller->IsRegistered());
    TFraAuftragPlainStep::CloseQuery(closing, canClose);
}

void TFraAuftragUebersichtKvr::ApplyViews()
{
    TSkinGuiPaintbox* box = PaintBox();
    if (box == nullptr)
        return;
    const TUebersichtKvrViews views = m_controller->Views();
    const bool bon = m_controller->Umgebung().bonActive;
    // A control that the skin does not contain is skipped, so a skin may leave out any of these
    // names. Visible and enabled are independent: with vouchers active and the order registered,
    // btnBonAdd stays visible but is disabled.
    const auto set = [box](const char* name, bool visible, bool enabled) {
        if (const auto control = box->FindControl(QString::fromLatin1(name))) {
            control->SetVisible(visible);
            control->SetEnabled(enabled);
        }
    };
    set("lblGutschein", bon, true);
    set("btnBonAdd", bon, views.zahlungAenderbar);
    set("btnBonDelete", bon, views.zahlungAenderbar);
    set("lblLieferkundeName", views.lieferAdresse, true);
    set("lblLieferkundeStrasse", views.lieferAdresse, true);
    set("lblLieferkundeLandPLZOrt", views.lieferAdresse, true);
    set("lblBankBlz", views.bankFelder, true);
    set("lblBankKontoNr", views.bankFelder, true);
    set("lblPayHinweis1", views.payHinweis, true);
    set("lblPayHinweis2", views.payHinweis, true);
    set("btnPayment", views.btnPayment, true);
    set("btnNext", true, views.btnNextEnabled);
    set("btnNextDirectoryExport", views.btnNextDirectoryExportVisible, views.btnNextDirectoryExportEnabled);
    set("lblPreislisteAltHinweis", views.preislisteAltHinweis, true);
    const TUebersichtKvrLabels labels = m_controller->Labels();
    const std::pair<const char*, QString> texts[] = {
        {"lblHaendlerName", labels.haendlerName},       {"lblHaendlerZusatz", labels.haendlerZusatz},
        {"lblHaendlerStrasse", labels.haendlerStrasse}, {"lblHaendlerLandPLZOrt", labels.haendlerLandPlzOrt},
        {"lblUploadInfoSize", labels.uploadInfoSize},   {"lblUploadInfoTime", labels.uploadInfoTime}};
    for (const auto& [name, text] : texts) {
        // Only real labels have a caption to set; a missing control or one of another type gives
        // null and is passed over.
        if (auto label =
                std::dynamic_pointer_cast<TSkinGuiLabel>(box->FindControl(QString::fromLatin1(name))))
            label->SetCaption(text);
    }
}

} // namespace kvr
