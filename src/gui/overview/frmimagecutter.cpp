/*
 * Walks through an order's picture positions in one blocking call, cuts the files whose article
 * allows resizing, and shows file name and progress in a small dialog.
 */
#include "gui/overview/frmimagecutter.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>

#include "business/image/imagecutter.h"
#include "business/order/auftrag.h"
#include "business/pricing/preiskatalog.h"
#include "system/exception.h"

namespace kvr {

TFrmImageCutter::TFrmImageCutter(QWidget* parent)
    : QDialog(parent), m_lblFileName(new QLabel(this)), m_pbFileCopy(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Bilder in 2:3 Format konvertieren"));
    m_lblFileName->setObjectName(QStringLiteral("lblFileName"));
    m_pbFileCopy->setObjectName(QStringLiteral("pbFileCopy"));
    m_lblFileName->setMinimumWidth(320);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Aktuelle Datei:"), this), 0, 0);
    layout->addWidget(m_lblFileName, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Fortschritt:"), this), 1, 0);
    layout->addWidget(m_pbFileCopy, 1, 1);
}

void TFrmImageCutter::Execute(const TAuftrag& auftrag, const TPreisKatalog& katalog)
{
    const auto positionen = auftrag.GetBildPositionen();
    m_lblFileName->clear();
    // The bar counts from 0, so four positions give a maximum of 3, reached when the last one
    // starts. The lower bound keeps an empty order from giving -1.
    m_pbFileCopy->setRange(0, std::max<int>(0, int(positionen.size()) - 1));
    m_pbFileCopy->setValue(0);
    TImageCutter cutter;
    cutter.SetRatio(1.5);
    int step = 0;
    for (const auto& position : positionen) {
        m_pbFileCopy->setValue(std::min(step++, m_pbFileCopy->maximum()));
        // The loop does not return to the event loop, so the window has to be painted directly.
        repaint();
        // Checked before the skips below, so even a position that would not be cut raises here.
        // Files cut earlier in the loop stay cut.
        const TAuftragPositionFileState state = position->FileState();
        if (state != TAuftragPositionFileState::fsCopied && state != TAuftragPositionFileState::fsCreated)
            throw Exception(QStringLiteral("Cannot process file on media ") + position->GetFullFileName());
        if (position->SystemPosition())
            continue;
        const TArtikel& artikel = katalog.FindArtikel(position->ArtikelNr());
        // An unknown article is recognised by the address of the shared empty article and skipped.
        if (&artikel == &TPreisKatalog::EmptyArtikel() || !artikel.AllowResize())
            continue;
        m_lblFileName->setText(position->Filename());
        repaint();
        cutter.CutFileToRatio(position->GetFullFileName());
    }
}

} // namespace kvr
