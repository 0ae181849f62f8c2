#pragma once

// What books cost on top of the prints they replace.

#include <memory>
#include <vector>

namespace kvr {

class TArtikelKatalog;
class TAuftrag;
class TAuftragPositionBild;

/// Prices a scratch order of the order's other images and the books, and answers what the covers cost
/// more than the prints they replace.
class TBookletSurcharge
{
public:
    TBookletSurcharge() = delete;

    static double Compute(std::shared_ptr<const TArtikelKatalog> katalog, const TAuftrag& auftrag,
                          const std::vector<std::shared_ptr<TAuftragPositionBild>>& sources,
                          const std::vector<std::unique_ptr<TAuftragPositionBild>>& books);
};

} // namespace kvr
