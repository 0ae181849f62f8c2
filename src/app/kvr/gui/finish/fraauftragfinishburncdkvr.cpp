/*
 * Extends the burn page by a combo box of the available writers. The base calls back into
 * InitBurner to fill the box and into UpdateHistory for the history entry, and both pass the work
 * on to the controller. A change of the box goes to ChooseWriter, except while InitBurner is
 * filling it.
 */
#include "app/kvr/gui/finish/fraauftragfinishburncdkvr.h"

#include <QComboBox>

#include "gui/finish/finishburncdcontroller.h"
#include "platform/disc/idiscburner.h"
#include "system/exception.h"

namespace kvr {

TFraAuftragFinishBurnCdKvr::TFraAuftragFinishBurnCdKvr(QWidget* parent, const QString& name,
                                                       const QString& className, const QString& skinFile,
                                                       const QString& title, int buttons,
                                                       std::unique_ptr<IDiscBurner> burner)
    : TFraAuftragFinishBurnCd(parent, name, className, skinFile, title, buttons, std::move(burner)),
      m_cbxWriter(new QComboBox(this))
{
    m_cbxWriter->setObjectName(QStringLiteral("cbxWriter"));
    m_cbxWriter->setEditable(false);
    connect(m_cbxWriter, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            GuardEntry([this] { cbxWriterPropertiesChange(); });
    });
    SetSavesCartOnClose(true);
}

void TFraAuftragFinishBurnCdKvr::CreateSkinControls()
{
    TFraAuftragFinishBurnCd::CreateSkinControls();
    AddSkinLabel(QStringLiteral("lblWriter"), QStringLiteral("Brenner:"), true, taLeftJustify);
}

void TFraAuftragFinishBurnCdKvr::InitBurner()
{
    const QStringList writers = Controller().InitWriters();
    // Clearing and filling the box emit currentIndexChanged as well; without the flag each refill
    // would reach ChooseWriter as if the user had picked a writer.
    m_filling = true;
    m_cbxWriter->clear();
    m_cbxWriter->addItems(writers);
    // If the burner's device is not in the list, indexOf gives -1 and the box shows no selection.
    m_cbxWriter->setCurrentIndex(int(writers.indexOf(Burner().DeviceName())));
    m_filling = false;
}

void TFraAuftragFinishBurnCdKvr::cbxWriterPropertiesChange()
{
    Controller().ChooseWriter(m_cbxWriter->currentText());
}

void TFraAuftragFinishBurnCdKvr::UpdateHistory()
{
    Controller().AppendHistory();
}

} // namespace kvr
