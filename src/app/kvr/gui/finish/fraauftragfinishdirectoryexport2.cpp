/*
 * Shows the title and one button after a directory export; the button first runs the overridable
 * check and then reports the order as done.
 */
#include "app/kvr/gui/finish/fraauftragfinishdirectoryexport2.h"

#include "system/exception.h"

namespace kvr {

TFraAuftragFinishDirectoryExport2::TFraAuftragFinishDirectoryExport2(QWidget* parent, const QString& name,
                                                                     const QString& className,
                                                                     const QString& skinFile,
                                                                     const QString& title, int buttons)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title)
{
}

void TFraAuftragFinishDirectoryExport2::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
}

void TFraAuftragFinishDirectoryExport2::btnNextClick()
{
    // The check refuses by raising, which skips the Fire below, so the order stays open and the
    // page stays. It must therefore come before OnDone.
    CheckBeforeDone();
    Fire(OnDone);
}

} // namespace kvr
