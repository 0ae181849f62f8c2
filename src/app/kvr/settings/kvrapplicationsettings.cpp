/*
 * Supplies the program's own user and system settings classes to the application singleton and
 * returns them under their concrete types. The two Create methods decide which classes are built,
 * and the typed accessors rely on that choice.
 */
#include "app/kvr/settings/kvrapplicationsettings.h"

#include "app/kvr/settings/kvrsystemsettings.h"
#include "app/kvr/settings/kvrusersettings.h"
#include "system/exception.h"

namespace kvr {

TKvrApplicationSettings::TKvrApplicationSettings() = default;

TKvrApplicationSettings::~TKvrApplicationSettings() = default;

TKvrApplicationSettings& TKvrApplicationSettings::Instance()
{
    // The base singleton may be of another class, so the cast is checked here.
    auto* instance = dynamic_cast<TKvrApplicationSettings*>(&TApplicationSettings::Instance());
    if (instance == nullptr)
        throw Exception(QStringLiteral("TKvrApplicationSettings.Instance: the application settings are of another class"));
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
    // The cast is unchecked: it holds only while CreateUserSettings builds a TKvrUserSettings or a
    // class derived from it. KvrSystemSettings depends on CreateSystemSettings in the same way.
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
