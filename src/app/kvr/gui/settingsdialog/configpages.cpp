/*
 * Works out from the mode and three switches which settings pages are visible; a mode outside 0 to
 * 2 shows none.
 */
#include "app/kvr/gui/settingsdialog/configpages.h"

namespace kvr {

TConfigPages TConfigPages::For(int mode, bool partnerEdition, bool exportDirectory,
                               bool exportIndividualization)
{
    TConfigPages pages;
    pages.user = mode == Full && !partnerEdition;
    pages.dealer = mode == Full || mode == DealerOnly;
    pages.internet = mode == Full || mode == Restricted;
    // Builds on the internet flag, so mode 1 hides this page even with both switches on.
    pages.directoryExport = pages.internet && exportDirectory && exportIndividualization;
    pages.other = mode == Full;
    return pages;
}

} // namespace kvr
