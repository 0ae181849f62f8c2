/*
 * Puts a btnPrint for the order confirmation on the end page of a directory export: ShowTask
 * passes the current order to m_print, and the base's btnNextClick reaches m_print again through
 * CheckBeforeDone, where a raise keeps the page.
 */
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport2kvr.h"

#include "system/exception.h"

namespace kvr {

void TFraAuftragFinishDirectoryExport2Kvr::CreateSkinControls()
{
    TFraAuftragFinishDirectoryExport2::CreateSkinControls();
    AddSkinButton(QStringLiteral("btnPrint"), [this] { GuardEntry([this] { btnPrintClick(); }); });
}

void TFraAuftragFinishDirectoryExport2Kvr::ShowTask()
{
    TFraAuftragFinishDirectoryExport2::ShowTask();
    m_print.SetAuftrag(Auftrag());
}

void TFraAuftragFinishDirectoryExport2Kvr::btnPrintClick()
{
    m_print.PrintClick(window());
}

void TFraAuftragFinishDirectoryExport2Kvr::CheckBeforeDone()
{
    m_print.CheckBeforeDone();
}

} // namespace kvr
