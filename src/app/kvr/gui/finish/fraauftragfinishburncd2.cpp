/*
 * Finishes the order from a page with a single button, which loads the medium through the burner
 * it was given and then fires OnDone.
 */
#include "app/kvr/gui/finish/fraauftragfinishburncd2.h"

#include <QApplication>

#include "platform/disc/idiscburner.h"
#include "system/exception.h"

namespace kvr {

TFraAuftragFinishBurnCd2::TFraAuftragFinishBurnCd2(QWidget* parent, const QString& name,
                                                   const QString& className, const QString& skinFile,
                                                   const QString& title, int buttons, IDiscBurner* burner)
    : TFraAuftragPlainStep(parent, name, className, skinFile, title, buttons), m_pageTitle(title),
      m_burner(burner)
{
    // Refusing null here lets btnNextClick use the burner unchecked.
    if (!m_burner)
        throw Exception(QStringLiteral("CD Burner Komponente erwartet"));
}

void TFraAuftragFinishBurnCd2::CreateSkinControls()
{
    AddSkinLabel(QStringLiteral("lblTitle"), m_pageTitle, true, taLeftJustify);
    AddSkinButton(QStringLiteral("btnNext"), [this] { GuardEntry([this] { btnNextClick(); }); });
}

void TFraAuftragFinishBurnCd2::btnNextClick()
{
    // Must come first: if it throws, the medium is not loaded and OnDone does not fire, so the
    // order stays open.
    CheckBeforeDone();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_burner->LoadMedium();
    QApplication::restoreOverrideCursor();
    Fire(OnDone);
}

} // namespace kvr
