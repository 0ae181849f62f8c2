/*
 * Supplies the shared empty product line, built on the first call.
 */
#include "business/catalogue/produktlinie.h"

namespace kvr {

const TProduktLinie& TProduktLinie::GetEmpty()
{
    static const TProduktLinie empty;
    return empty;
}

} // namespace kvr
