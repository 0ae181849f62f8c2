#pragma once

// The overview step of an order in this edition.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"
#include "gui/overview/fraauftraguebersicht.h"

namespace kvr {

class IUebersichtKvrUmgebung;
class IUebersichtUpdateController;
class TFraAuftragUebersichtKvrController;

/// The overview page: the price summary, surface, voucher, addresses, payment and the dealer, with the
/// buttons that finish the order by upload, disc or export and the one that books a card payment.
class TFraAuftragUebersichtKvr : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    /// With the running program's settings, dealer and services.
    TFraAuftragUebersichtKvr(QWidget* parent, const QString& name, const QString& className,
                             const QString& skinFile, const QString& title, int buttons);
    TFraAuftragUebersichtKvr(QWidget* parent, const QString& name, const QString& className,
                             const QString& skinFile, const QString& title, int buttons,
                             TUebersichtUmgebung umgebung, std::shared_ptr<IUebersichtKvrUmgebung> kvr,
                             std::shared_ptr<IUebersichtUpdateController> update);
    ~TFraAuftragUebersichtKvr() override;

    void CreateSkinControls() override;
    void InitializeTask() override;
    void ShowTask() override;
    void AuftragChanged(void* sender) override;
    void ArtikelRepositoryChanged(void* sender) override;
    void CloseQuery(bool closing, bool& canClose) override;

    TFraAuftragUebersichtKvrController& Controller() const { return *m_controller; }
    /// Shows the views and labels of the controller on the skin controls.
    void ApplyViews();

private:
    void Wire();
    void HaendlerChanged(void* sender);
    /// Runs a click with the order of the step, guarded.
    void Click(const std::function<void()>& body);

    std::unique_ptr<TFraAuftragUebersichtKvrController> m_controller;
    bool m_listensToDealer = false;
};

} // namespace kvr
