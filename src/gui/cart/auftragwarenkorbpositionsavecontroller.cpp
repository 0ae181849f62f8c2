/*
 * Writes one set of quantity, article and option codes into the position behind each selected
 * tile, touching only what differs. For each position the size check comes first, then the writes,
 * which pages receive through their ParentId, and last the price check and the redraw if anything
 * changed. Stopping midway does not undo positions already saved.
 */
#include "gui/cart/auftragwarenkorbpositionsavecontroller.h"

#include <cmath>

#include "business/cart/istatuswindow.h"
#include "business/catalogue/artikel.h"
#include "business/image/imagesizecheckerdlg.h"
#include "business/order/auftrag.h"
#include "business/order/auftragpositionbild.h"
#include "gui/cart/fraauftragposition.h"
#include "gui/cart/imagelistview.h"

namespace kvr {

TAuftragWarenkorbPositionSaveController::TAuftragWarenkorbPositionSaveController(TImageListView& list,
                                                                                 TAuftrag& auftrag,
                                                                                 SizeCheck sizeCheck,
                                                                                 PriceCheck priceCheck)
    : m_list(list), m_auftrag(auftrag), m_sizeCheck(std::move(sizeCheck)), m_priceCheck(std::move(priceCheck))
{
}

void TAuftragWarenkorbPositionSaveController::Execute(const TValues& values)
{
    const QList<QWidget*> tiles = m_list.GetSelectedPositions();
    // Stays null for up to three tiles; later uses test it.
    std::unique_ptr<IStatusWindow> status;
    if (tiles.size() > 3) {
        status = CreateStatusWindow();
        status->SetTitle(QStringLiteral("Positionen aktualsieren"));
        status->SetStatusText(QString());
        status->SetProgress(0);
        status->Show();
    }
    for (int i = 0; i < tiles.size(); ++i) {
        if (status)
            status->SetProgress(static_cast<int>(std::nearbyint((i + 1) * 100.0 / tiles.size())));
        auto* tile = dynamic_cast<TFraAuftragPosition*>(tiles[i]);
        TAuftragPositionBild* position = tile != nullptr ? tile->Position() : nullptr;
        // Passes over widgets that are not order tiles and tiles without a position.
        if (position == nullptr)
            continue;
        // The size question comes before any change, so that a skipped or stopped position stays as it was.
        const bool artikelChanges = values.artikel && !position->SystemPosition() &&
                                    (position->ArtikelNr() != values.artikel->Number() ||
                                     position->Bezeichnung() != values.artikel->Name());
        // A different name under the same number also counts as a change. System positions keep
        // their article and raise no question.
        if (artikelChanges) {
            const int answer =
                m_sizeCheck ? m_sizeCheck(*position, *values.artikel) : TImageSizeCheckerDlg::GoOn;
            // Skips the quantity and the codes as well, not just the article.
            if (answer == TImageSizeCheckerDlg::Skip)
                continue;
            if (answer == TImageSizeCheckerDlg::Cancel)
                break;
        }
        bool changed = false;
        if (position->Anzahl() != values.anzahl) {
            position->SetAnzahl(values.anzahl);
            // With id 0, every position whose ParentId is 0 would be taken for a page of this one.
            if (position->PositionId() != 0)
                SetChildAnzahl(*position, values.anzahl);
            changed = true;
        }
        if (artikelChanges) {
            position->AssignArtikel(*values.artikel);
            changed = true;
        }
        // Missing codes become an empty string, so they clear the position's codes. The comparison
        // comes after AssignArtikel and sees the codes the position holds by then.
        const QString codes = values.auspraegungCodes.value_or(QString());
        if (codes != position->AuspraegungCodes()) {
            position->SetAuspraegungCodes(codes);
            if (position->PositionId() != 0)
                SetChildAuspraegung(*position, codes);
            changed = true;
        }
        if (changed) {
            // Must precede UpdateDisplay, which reads the price from the position. It gets the
            // whole order and runs once per changed position.
            if (m_priceCheck)
                m_priceCheck(m_auftrag);
            tile->UpdateDisplay();
        }
    }
    if (status)
        status->Hide();
}

// Scans all image positions of the order; the caller ensures that the parent's id is not 0.
void TAuftragWarenkorbPositionSaveController::SetChildAnzahl(const TAuftragPositionBild& parent,
                                                             std::int32_t anzahl)
{
    for (const auto& page : m_auftrag.GetBildPositionen())
        if (page->ParentId() == parent.PositionId())
            page->SetAnzahl(anzahl);
}

// Finds the pages as SetChildAnzahl does and needs a parent id other than 0 too.
void TAuftragWarenkorbPositionSaveController::SetChildAuspraegung(const TAuftragPositionBild& parent,
                                                                  const QString& codes)
{
    for (const auto& page : m_auftrag.GetBildPositionen())
        if (page->ParentId() == parent.PositionId())
            page->SetAuspraegungCodes(codes);
}

} // namespace kvr
