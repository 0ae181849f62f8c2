#pragma once

// The application singleton of this edition.

#include "settings/applicationsettings.h"

namespace kvr {

class TKvrSystemSettings;

/// The application settings the program runs with: the edition's settings classes.
class TKvrApplicationSettings : public TApplicationSettings
{
public:
    TKvrApplicationSettings();
    ~TKvrApplicationSettings() override;

    /// The singleton; raises unless it is of this class.
    static TKvrApplicationSettings& Instance();

    std::unique_ptr<TSystemSettings> CreateSystemSettings() const override;

    TKvrSystemSettings& KvrSystemSettings() const;
};

} // namespace kvr
