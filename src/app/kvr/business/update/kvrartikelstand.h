#pragma once

// The catalogue facts that the update record judges the catalogue by.

#include <cstdint>

#include "app/kvr/settings/application/kvrupdateinfo.h"

namespace kvr {

class TArtikelRepository;
class THaendlerRepository;

/// Gathers the catalogue's dealer and delivery from the catalogue in memory, and whether the user's
/// dealer offers the delivery choice from the dealer list.
class TKvrArtikelStandReader
{
public:
    TKvrArtikelStandReader() = delete;

    /// The facts for the user's dealer `userHaendlerNr` (0 for none) and the user's choice of postal
    /// delivery from a shop that offers it. An unknown dealer offers no choice.
    static TKvrArtikelStand Read(const TArtikelRepository& artikel, THaendlerRepository& haendler,
                                 std::int32_t userHaendlerNr, bool userShopWithPostal);
};

} // namespace kvr
