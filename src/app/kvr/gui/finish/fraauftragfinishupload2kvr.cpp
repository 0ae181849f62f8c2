/*
 * Puts a btnPrint for the order confirmation on the upload's end page; ShowTask gives m_print the
 * current order, which both the button and the check before the end then use.
 */
#include "app/kvr/gui/finish/fraauftragfinishupload2kvr.h"

#include "system/exception.h"

namespace kvr {

void TFraAuftragFinishUpload2Kvr::CreateSkinControls()
{
    TFraAuftragFinishUpload2::CreateSkinControls();
    AddSkinButton(QStringLiteral("btnPrint"), [this] { GuardEntry([this] { btnPrintClick(); }); });
}

void TFraAuftragFinishUpload2Kvr::ShowTask()
{
    TFraAuftragFinishUpload2::ShowTask();
    m_print.SetAuftrag(Auftrag());
}

void TFraAuftragFinishUpload2Kvr::btnPrintClick()
{
    m_print.PrintClick(window());
}

void TFraAuftragFinishUpload2Kvr::CheckBeforeDone()
{
    m_print.CheckBeforeDone();
}

} // namespace kvr
