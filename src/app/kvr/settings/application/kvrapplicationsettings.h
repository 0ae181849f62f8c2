#pragma once

// The application singleton of this edition.

#include "settings/application/applicationsettings.h"

namespace kvr {

class TKvrSystemSettings;
class TKvrUserSettings;
class TKvrUpdateInfo;
class TKvrVersionSettings;

/// The application settings the program runs with: the edition's settings classes and the update
/// record, which is saved when the singleton goes.
class TKvrApplicationSettings : public TApplicationSettings
{
public:
    TKvrApplicationSettings();
    ~TKvrApplicationSettings() override;

    /// The singleton; raises unless it is of this class.
    static TKvrApplicationSettings& Instance();
    /// The singleton when there is one of this class, else null.
    static TKvrApplicationSettings* Current();

    std::unique_ptr<TUserSettings> CreateUserSettings() const override;
    std::unique_ptr<TSystemSettings> CreateSystemSettings() const override;
    std::unique_ptr<TVersionSettings> CreateVersionSettings() const override;

    TKvrUserSettings& KvrUserSettings() const;
    TKvrSystemSettings& KvrSystemSettings() const;
    TKvrVersionSettings& KvrVersionSettings() const;
    TKvrUpdateInfo& UpdateInfo() const { return *m_updateInfo; }

    /// Whether the lab's lowest accepted version is higher than this program's.
    bool IsUpdateRequired() const;

    /// The working folder's "save" folder (with a trailing separator).
    QString GetSaveDir() const;

protected:
    void Initialize() override;

private:
    std::unique_ptr<TKvrUpdateInfo> m_updateInfo;
};

} // namespace kvr
