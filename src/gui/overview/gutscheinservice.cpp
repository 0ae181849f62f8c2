#include "gui/overview/gutscheinservice.h"

namespace kvr {

TGutscheinStatus TGutscheinService::Check(TGutschein& gutschein)
{
    try {
        return gutschein.Check();
    } catch (const SilentAbort&) {
        throw;
    } catch (const Exception& e) {
        // The settings' XML reader reports a document it cannot parse with these texts.
        if (e.Message().startsWith(QLatin1String("XML parse error")) ||
            e.Message().startsWith(QLatin1String("XML document has no root element")))
            throw TGutscheinAnswerError(e.Message());
        throw;
    }
}

} // namespace kvr
