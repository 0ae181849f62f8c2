/*
 * Shows the order number after an upload and ends the order on btnNext. The labels are created
 * first with a fixed text, and ShowTask puts in the real number once the page has its order.
 */
#include "app/kvr/gui/finish/fraauftragfinishupload2.h"

#include "business/order/auftrag.h"
#include "gui/skin/skinguilabel.h"
#include "system/exception.h"

namespace kvr {

TFraAuftragFinishUpload2::TFraAuftragFinishUpload2(QWidget* parent, const QString& name,
                                                   const QString& className, const QString& skinFile,
                                                   const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title)
{
}

void TFraAuftragFinishUpload2::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    AddSkinLabel(QStringLiteral("lblAuftragsNrCaption"), QStringLiteral("Ihre Auftragsnummer lautet"), true,
                 taLeftJustify);
    // "4711" only fills the label until ShowTask replaces it with the order's Id.
    m_lblAuftragsNr =
        AddSkinLabel(QStringLiteral("lblAuftragsNr"), QStringLiteral("4711"), true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
}

void TFraAuftragFinishUpload2::ShowTask()
{
    TFraAuftragPlainStep::ShowTask();
    // Without a label or an order the caption stays unchanged.
    if (m_lblAuftragsNr && Auftrag())
        m_lblAuftragsNr->SetCaption(Auftrag()->Id());
}

void TFraAuftragFinishUpload2::btnNextClick()
{
    // A raise in the check skips OnDone, so the order is not ended and the page stays.
    CheckBeforeDone();
    Fire(OnDone);
}

} // namespace kvr
