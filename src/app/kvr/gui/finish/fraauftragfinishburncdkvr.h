#pragma once

// The edition's burn page: the choice of the writer and the history entry.

#include "app/kvr/gui/finish/fraauftragfinishburncd.h"

class QComboBox;

namespace kvr {

/// The burn page with the writer list `cbxWriter` under its caption `lblWriter`; a writer chosen
/// there is kept in the user settings. A burnt order goes into the history, and an order left on
/// this page when the program closes is offered for saving.
class TFraAuftragFinishBurnCdKvr : public TFraAuftragFinishBurnCd
{
    Q_OBJECT

public:
    TFraAuftragFinishBurnCdKvr(QWidget* parent, const QString& name, const QString& className,
                               const QString& skinFile, const QString& title, int buttons,
                               std::unique_ptr<IDiscBurner> burner = {});

    void CreateSkinControls() override;
    QComboBox& WriterBox() const { return *m_cbxWriter; }
    void cbxWriterPropertiesChange();

protected:
    void InitBurner() override;
    void UpdateHistory() override;

private:
    QComboBox* m_cbxWriter;
    bool m_filling = false;
};

} // namespace kvr
