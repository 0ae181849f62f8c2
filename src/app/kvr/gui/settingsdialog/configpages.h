#pragma once

// Which pages the settings dialog shows in which mode.

namespace kvr {

/// The pages of the settings dialog for one showing: mode 0 everything, 1 the dealer only, 2 the
/// pages that may change while an order is registered.
struct TConfigPages
{
    enum Mode
    {
        Full = 0,
        DealerOnly = 1,
        Restricted = 2,
    };

    bool user = false;
    bool dealer = false;
    bool internet = false;
    bool directoryExport = false;
    bool other = false;

    /// `partnerEdition` hides the address (the partner portal keeps it); the export page needs both
    /// export switches of the distribution.
    static TConfigPages For(int mode, bool partnerEdition, bool exportDirectory,
                            bool exportIndividualization);

    bool operator==(const TConfigPages&) const = default;
};

} // namespace kvr
