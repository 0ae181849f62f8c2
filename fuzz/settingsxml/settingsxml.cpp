// Fuzz target: a settings document through every settings class that reads one: parsed once, then
// upgraded, read and written back by each class on its own copy, as a load and a save would do.
#include <cstddef>
#include <cstdint>

#include <QDomDocument>

#include "app/kvr/settings/lab/kvrsystemsettings.h"
#include "app/kvr/settings/lab/kvrversionsettings.h"
#include "app/kvr/settings/user/kvrusersettings.h"
#include "business/catalogue/artikelrepository.h"
#include "business/catalogue/haendlerrepository.h"
#include "settings/core/settings.h"
#include "settings/lab/systemsettings.h"
#include "settings/lab/versionsettings.h"
#include "settings/plugins/pluginsettings.h"
#include "settings/user/usersettings.h"
#include "support/fuzzsupport.h"

using namespace kvr;

namespace {

template <class T> void Feed(const QDomDocument& parsed)
{
    fuzz::Tolerating([&] {
        T settings;
        QDomDocument document = parsed.cloneNode(true).toDocument();
        settings.Upgrade(document);
        settings.ReadXml(document);
        settings.WriteXml(document);
        TSettings::SerializeXml(document);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::TInScratch scratch;
    const QByteArray bytes = fuzz::Bytes(data, size);
    fuzz::Tolerating([&] {
        const QDomDocument parsed = TSettings::ParseXml(bytes);
        Feed<TSystemSettings>(parsed);
        Feed<TKvrSystemSettings>(parsed);
        Feed<TVersionSettings>(parsed);
        Feed<TKvrVersionSettings>(parsed);
        Feed<TUserSettings>(parsed);
        Feed<TKvrUserSettings>(parsed);
        Feed<TPluginSettings>(parsed);
        Feed<TArtikelRepository>(parsed);
        Feed<THaendlerRepository>(parsed);
    });
    return 0;
}
