#pragma once

// The end page of a directory export.

#include "app/kvr/gui/workflow/fraauftragplainstep.h"

namespace kvr {

/// Tells the customer the order was exported and ends the order with `btnNext`.
class TFraAuftragFinishDirectoryExport2 : public TFraAuftragPlainStep
{
    Q_OBJECT

public:
    TFraAuftragFinishDirectoryExport2(QWidget* parent, const QString& name, const QString& className,
                                      const QString& skinFile, const QString& title, int buttons);

    void CreateSkinControls() override;
    /// CheckBeforeDone, then the order is done; a refused check keeps the page.
    void btnNextClick();

protected:
    /// Raises a silent abort to keep the page; the base lets the order end.
    virtual void CheckBeforeDone() {}

private:
    QString m_pageTitle;
};

} // namespace kvr
