/*
 * Supplies the edition's own settings classes to the general application settings and hands them
 * back under their own types. The Create overrides decide which classes exist, and the typed
 * getters cast to exactly those, so the two must change together. The update record is held here
 * rather than in the base class.
 */
#include "app/kvr/settings/application/kvrapplicationsettings.h"

#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "system/exception.h"
#include "system/stringtools.h"

namespace kvr {

TKvrApplicationSettings::TKvrApplicationSettings() = default;

// The update record goes first: it is saved on its way out, while the rest is still there.
TKvrApplicationSettings::~TKvrApplicationSettings()
{
    m_updateInfo.reset();
}

void TKvrApplicationSettings::Initialize()
{
    // The update record exists only after this call; UpdateInfo and IsUpdateRequired dereference
    // it without a check.
    TApplicationSettings::Initialize();
    m_updateInfo = TSettings::Create<TKvrUpdateInfo>();
}

std::unique_ptr<TVersionSettings> TKvrApplicationSettings::CreateVersionSettings() const
{
    return TSettings::Create<TKvrVersionSettings>();
}

TKvrVersionSettings& TKvrApplicationSettings::KvrVersionSettings() const
{
    // The unchecked cast holds because CreateVersionSettings creates this very class.
    return static_cast<TKvrVersionSettings&>(VersionSettings());
}

bool TKvrApplicationSettings::IsUpdateRequired() const
{
    // Equal versions need no update: with a minimum of 2.1, program 2.0 gives true and 2.1 gives
    // false.
    return TStringTools::CompareVersion(m_updateInfo->MinVersion(), GetFileVersion()) == 1;
}

TKvrApplicationSettings* TKvrApplicationSettings::Current()
{
    // HasInstance is asked first, so Instance is not called when there is no singleton.
    return HasInstance() ? dynamic_cast<TKvrApplicationSettings*>(&TApplicationSettings::Instance())
                         : nullptr;
}

TKvrApplicationSettings& TKvrApplicationSettings::Instance()
{
    auto* instance = dynamic_cast<TKvrApplicationSettings*>(&TApplicationSettings::Instance());
    // Casting the pointer yields null for another class, which lets this raise the program's own
    // exception instead of std::bad_cast.
    if (instance == nullptr)
        throw Exception(QStringLiteral(
            "TKvrApplicationSettings.Instance: the application settings are of another class"));
    return *instance;
}

std::unique_ptr<TUserSettings> TKvrApplicationSettings::CreateUserSettings() const
{
    return TSettings::Create<TKvrUserSettings>();
}

std::unique_ptr<TSystemSettings> TKvrApplicationSettings::CreateSystemSettings() const
{
    return TSettings::Create<TKvrSystemSettings>();
}

TKvrUserSettings& TKvrApplicationSettings::KvrUserSettings() const
{
    return static_cast<TKvrUserSettings&>(UserSettings());
}

QString TKvrApplicationSettings::GetSaveDir() const
{
    return UserSettings().WorkingDirectory().GetSaveDir();
}

TKvrSystemSettings& TKvrApplicationSettings::KvrSystemSettings() const
{
    return static_cast<TKvrSystemSettings&>(SystemSettings());
}

} // namespace kvr
