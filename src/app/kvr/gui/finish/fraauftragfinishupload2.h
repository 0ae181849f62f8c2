#pragma once

// The end page of an upload: the order number the lab gave the order.

#include <memory>

#include "app/kvr/gui/workflow/fraauftragplainstep.h"

namespace kvr {

class TSkinGuiLabel;

/// Tells the customer the order number ("Ihre Auftragsnummer lautet" over `lblAuftragsNr`) and ends
/// the order with `btnNext`.
class TFraAuftragFinishUpload2 : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    TFraAuftragFinishUpload2(QWidget* parent, const QString& name, const QString& className,
                             const QString& skinFile, const QString& title, int buttons);

    void CreateSkinControls() override;
    void ShowTask() override;
    /// CheckBeforeDone, then the order is done; a refused check keeps the page.
    void btnNextClick();

    const std::shared_ptr<TSkinGuiLabel>& AuftragsNrLabel() const { return m_lblAuftragsNr; }

protected:
    /// Raises a silent abort to keep the page; the base lets the order end.
    virtual void CheckBeforeDone() {}

private:
    QString m_pageTitle;
    std::shared_ptr<TSkinGuiLabel> m_lblAuftragsNr;
};

} // namespace kvr
