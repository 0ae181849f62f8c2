/*
 * Copies the catalogue's dealer and delivery kind and the user's own choices into one plain
 * record, which GetDueTasks hands to the update info for its judgement.
 */
#include "app/kvr/business/update/kvrartikelstand.h"

#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"

namespace kvr {

TKvrArtikelStand TKvrArtikelStandReader::Read(const TArtikelRepository& artikel,
                                              THaendlerRepository& haendler, std::int32_t userHaendlerNr,
                                              bool userShopWithPostal)
{
    TKvrArtikelStand stand;
    stand.KatalogHaendlerNr = artikel.Haendler().Id();
    stand.KatalogPostal = artikel.Postal();
    stand.UserHaendlerNr = userHaendlerNr;
    // 0 stands for no dealer and skips the lookup; both that and an unknown number leave a null
    // pointer, which the next line turns into false.
    const auto userHaendler = userHaendlerNr != 0 ? haendler.FindHaendler(userHaendlerNr) : nullptr;
    stand.UserHaendlerDeliveryChoice = userHaendler && userHaendler->DeliveryChoice();
    stand.UserShopWithPostal = userShopWithPostal;
    return stand;
}

} // namespace kvr
