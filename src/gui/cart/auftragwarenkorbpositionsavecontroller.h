#pragma once

// Writes the in-place editor's quantity, article and options into the selected positions.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>

namespace kvr {

class TArtikel;
class TAuftrag;
class TAuftragPositionBild;
class TImageListView;

/// Saves the editor's values into every selected tile's position (a parent's pages follow it) and
/// re-prices each position that changed; the size question per changed article may skip a position,
/// which then stays as it was, or stop the rest.
class TAuftragWarenkorbPositionSaveController
{
public:
    /// The image size check of `position`'s file for the new article: 0 go on, 1 skip, 2 stop.
    using SizeCheck = std::function<int(const TAuftragPositionBild& position, const TArtikel& artikel)>;
    using PriceCheck = std::function<void(TAuftrag& auftrag)>;

    struct TValues
    {
        std::int32_t anzahl = 0;
        /// The chosen article; null keeps each position's own.
        std::shared_ptr<const TArtikel> artikel;
        /// The option codes when the option chooser is shown; none clears them.
        std::optional<QString> auspraegungCodes;
    };

    TAuftragWarenkorbPositionSaveController(TImageListView& list, TAuftrag& auftrag, SizeCheck sizeCheck,
                                            PriceCheck priceCheck);

    /// Runs over the selected tiles in list order; more than 3 show the progress popup.
    void Execute(const TValues& values);

private:
    void SetChildAnzahl(const TAuftragPositionBild& parent, std::int32_t anzahl);
    void SetChildAuspraegung(const TAuftragPositionBild& parent, const QString& codes);

    TImageListView& m_list;
    TAuftrag& m_auftrag;
    SizeCheck m_sizeCheck;
    PriceCheck m_priceCheck;
};

} // namespace kvr
