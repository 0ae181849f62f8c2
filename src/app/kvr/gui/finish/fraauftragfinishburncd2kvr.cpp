/*
 * Puts a btnPrint for the order confirmation on the disc end page: ShowTask hands the current
 * order to m_print, which then serves both the button and the check that btnNext makes before the
 * order ends.
 */
#include "app/kvr/gui/finish/fraauftragfinishburncd2kvr.h"

#include "system/exception.h"

namespace kvr {

void TFraAuftragFinishBurnCd2Kvr::CreateSkinControls()
{
    TFraAuftragFinishBurnCd2::CreateSkinControls();
    AddSkinButton(QStringLiteral("btnPrint"), [this] { GuardEntry([this] { btnPrintClick(); }); });
}

void TFraAuftragFinishBurnCd2Kvr::ShowTask()
{
    TFraAuftragFinishBurnCd2::ShowTask();
    m_print.SetAuftrag(Auftrag());
}

void TFraAuftragFinishBurnCd2Kvr::btnPrintClick()
{
    m_print.PrintClick(window());
}

void TFraAuftragFinishBurnCd2Kvr::CheckBeforeDone()
{
    m_print.CheckBeforeDone();
}

} // namespace kvr
