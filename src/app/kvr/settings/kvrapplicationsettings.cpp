#include "app/kvr/settings/kvrapplicationsettings.h"

#include "app/kvr/settings/kvrsystemsettings.h"
#include "system/exception.h"

namespace kvr {

TKvrApplicationSettings::TKvrApplicationSettings() = default;

TKvrApplicationSettings::~TKvrApplicationSettings() = default;

TKvrApplicationSettings& TKvrApplicationSettings::Instance()
{
    auto* instance = dynamic_cast<TKvrApplicationSettings*>(&TApplicationSettings::Instance());
    if (instance == nullptr)
        throw Exception(QStringLiteral("TKvrApplicationSettings.Instance: the application settings are of another class"));
    return *instance;
}

std::unique_ptr<TSystemSettings> TKvrApplicationSettings::CreateSystemSettings() const
{
    return TSettings::Create<TKvrSystemSettings>();
}

TKvrSystemSettings& TKvrApplicationSettings::KvrSystemSettings() const
{
    return static_cast<TKvrSystemSettings&>(SystemSettings());
}

} // namespace kvr
