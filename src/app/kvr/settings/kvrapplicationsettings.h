#pragma once

// The application singleton of this edition.

#include "settings/applicationsettings.h"

namespace kvr {

class TKvrSystemSettings;
class TKvrUserSettings;

/// The application settings the program runs with: the edition's settings classes.
class TKvrApplicationSettings : public TApplicationSettings
{
public:
    TKvrApplicationSettings();
    ~TKvrApplicationSettings() override;

    /// The singleton; raises unless it is of this class.
    static TKvrApplicationSettings& Instance();

    std::unique_ptr<TUserSettings> CreateUserSettings() const override;
    std::unique_ptr<TSystemSettings> CreateSystemSettings() const override;

    TKvrUserSettings& KvrUserSettings() const;
    TKvrSystemSettings& KvrSystemSettings() const;

    /// The working folder's "save" folder (with a trailing separator).
    QString GetSaveDir() const;
};

} // namespace kvr
