/*
 * Connects the cart's plugin commands with the installed plugins and the lab's published versions.
 * Connect has to come first: it registers the cart, sets the handlers and crawls, after which
 * UpdatePluginCommands can set the state of the buttons. A click arrives as a parameter list, is
 * split into id and data, and goes either to the run event or, for an internal id, to the internal
 * event. Install and update clicks open the update dialog and then crawl again, so that the
 * buttons follow the new state.
 */
#include "gui/cart/frawarenkorbpluginpanel.h"

#include "gui/cart/plugincommandcontroller.h"
#include "gui/skincommands/commandtarget.h"
#include "gui/skincommands/skincommandrepository.h"
#include "settings/application/applicationsettings.h"
#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/plugininfocrawler.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

TFraAuftragWarenKorbPluginPanel::TFraAuftragWarenKorbPluginPanel()
    : m_crawler(std::make_unique<TPluginInfoCrawler>()),
      m_commands(std::make_unique<TPluginCommandController>())
{
}

TFraAuftragWarenKorbPluginPanel::TFraAuftragWarenKorbPluginPanel(const QString& appDir)
    : m_crawler(std::make_unique<TPluginInfoCrawler>(appDir)),
      m_commands(std::make_unique<TPluginCommandController>())
{
}

TFraAuftragWarenKorbPluginPanel::~TFraAuftragWarenKorbPluginPanel()
{
    // The cart is held by plain pointer and dereferenced here, so it must still be alive when the
    // panel is destroyed.
    if (m_cart != nullptr && m_commands->IsRegistered(*m_cart))
        m_commands->UnregisterTask(*m_cart);
}

TFraAuftragWarenKorbPluginPanel::TPluginCall
TFraAuftragWarenKorbPluginPanel::SplitPluginParameters(const QStringList& parameters)
{
    if (parameters.isEmpty())
        throw Exception(QStringLiteral("Missing parameter for plugin command"));
    // {"X"} gives empty data, {"X","a"} gives a, and {"X","a","b"} gives 'a','b'; a fourth
    // parameter is ignored. The two-argument arg() fills both places in one pass, so a "%2" inside
    // the second parameter stays plain text.
    TPluginCall call{parameters[0], {}};
    if (parameters.size() == 2)
        call.data = parameters[1];
    else if (parameters.size() >= 3)
        call.data = QStringLiteral("'%1','%2'").arg(parameters[1], parameters[2]);
    return call;
}

bool TFraAuftragWarenKorbPluginPanel::IsInternal(const QString& id)
{
    return TPluginCommandController::IsInternalId(id);
}

TFraAuftragWarenKorbPluginPanel::TInternalPluginKind
TFraAuftragWarenKorbPluginPanel::GetInternalPluginKind(const QString& id)
{
    if (id.compare(QStringLiteral("INT_EINZELBILD"), Qt::CaseInsensitive) == 0)
        return TInternalPluginKind::Einzelbild;
    if (id.compare(QStringLiteral("INT_KOMPLETTBILD"), Qt::CaseInsensitive) == 0)
        return TInternalPluginKind::Komplettbild;
    // Reached by an id that IsInternal accepts but that matches neither name above.
    throw Exception(QStringLiteral("Unknown internal plugin id %1").arg(id));
}

void TFraAuftragWarenKorbPluginPanel::Connect(ICommandTarget& cart)
{
    m_cart = &cart;
    if (!m_commands->IsRegistered(cart))
        m_commands->RegisterTask(cart);
    m_commands->SetOnRun([this](const QStringList& parameters) { PluginCommandClick(parameters); });
    // One handler serves all three commands, because PluginUpdateCommandClick finds out itself
    // whether the plugin is installed.
    const auto update = [this](const QStringList& parameters) { PluginUpdateCommandClick(parameters); };
    m_commands->SetOnInstall(update);
    m_commands->SetOnUpdate(update);
    m_commands->SetOnForceUpdate(update);
    RefreshPlugins();
}

void TFraAuftragWarenKorbPluginPanel::SetAppDir(const QString& appDir)
{
    m_crawler = std::make_unique<TPluginInfoCrawler>(appDir);
    RefreshPlugins();
}

void TFraAuftragWarenKorbPluginPanel::RefreshPlugins()
{
    try {
        m_crawler->Crawl();
    } catch (const std::exception& e) {
        // One half-installed plugin must not take the cart with it.
        TLogFile::Instance().Log(QStringLiteral("Plugins not available: %1").arg(ExceptionMessage(e)),
                                 TLogLevel::Error);
        // Starts over with an empty crawler for the same folder, dropping whatever the failed
        // crawl had collected. The new crawler is built before the old one is released, so
        // AppDir() can still be read from it.
        m_crawler = std::make_unique<TPluginInfoCrawler>(m_crawler->AppDir());
    }
}

std::vector<TSystemSettingsPlugin> TFraAuftragWarenKorbPluginPanel::Published() const
{
    // A list set through SetPublishedPlugins wins; without it and without application settings
    // nothing counts as published.
    if (m_published)
        return m_published();
    if (!TApplicationSettings::HasInstance())
        return {};
    return TApplicationSettings::Instance().SystemSettings().PluginVersions();
}

void TFraAuftragWarenKorbPluginPanel::UpdatePluginCommands()
{
    // Kept in a local for the whole loop, since FindSystemSettingsPlugin answers a pointer into
    // this vector.
    const std::vector<TSystemSettingsPlugin> published = Published();
    for (const TSkinCommand* command : m_commands->GetPluginCommands()) {
        const QStringList parameters = command->GetParameters();
        // A command without parameters is handled like an internal one, which also keeps
        // parameters[0] from being read on an empty list.
        if (parameters.isEmpty() || IsInternal(parameters[0])) {
            m_commands->UpdateInternalCommandState(*command);
            continue;
        }
        m_commands->UpdateCommandState(*command, FindPluginInfo(parameters[0]),
                                       FindSystemSettingsPlugin(published, parameters[0]));
    }
}

TPluginInfo* TFraAuftragWarenKorbPluginPanel::FindPluginInfo(const QString& id) const
{
    return m_crawler->FindById(id);
}

const TSystemSettingsPlugin*
TFraAuftragWarenKorbPluginPanel::FindSystemSettingsPlugin(const std::vector<TSystemSettingsPlugin>& plugins,
                                                          const QString& id)
{
    for (const TSystemSettingsPlugin& plugin : plugins) {
        if (plugin.Name == id)
            return &plugin;
    }
    return nullptr;
}

void TFraAuftragWarenKorbPluginPanel::PluginCommandClick(const QStringList& parameters)
{
    const TPluginCall call = SplitPluginParameters(parameters);
    if (!IsInternal(call.id)) {
        TPluginInfo* plugin = FindPluginInfo(call.id);
        // An id with no installed plugin, or a missing handler, ends the click silently.
        if (plugin != nullptr && m_onRunPlugin)
            m_onRunPlugin(*plugin, call.data);
        return;
    }
    // Resolved before the handler is tested, so an unknown internal id raises even when no handler
    // is set.
    const TInternalPluginKind kind = GetInternalPluginKind(call.id);
    if (m_onInternalPlugin)
        m_onInternalPlugin(kind, call.data);
}

void TFraAuftragWarenKorbPluginPanel::PluginUpdateCommandClick(const QStringList& parameters)
{
    const TPluginCall call = SplitPluginParameters(parameters);
    {
        // The inner block ends the life of the plugin pointers before RefreshPlugins crawls again.
        const std::vector<TSystemSettingsPlugin> published = Published();
        const TSystemSettingsPlugin* listed = FindSystemSettingsPlugin(published, call.id);
        if (listed == nullptr) {
            ShowInformation(NotAvailableText());
            return;
        }
        TPluginInfo* installed = FindPluginInfo(call.id);
        // A plugin that is not installed yet has no entry in the crawler, so a temporary one is
        // filled from the lab's entry for the dialog to work on.
        std::unique_ptr<TPluginInfo> offered;
        if (installed == nullptr) {
            offered = std::make_unique<TPluginInfo>();
            offered->Settings().AssignSystemSettingsPlugin(*listed);
        }
        TPluginInfo& plugin = installed ? *installed : *offered;
        // Without a dialog there is no warning either. Whatever the dialog answers, the crawl and
        // the button update below still follow.
        if (m_updateDialog && m_updateDialog(plugin) == 0)
            ShowWarning(NoUpdateText());
    }
    RefreshPlugins();
    UpdatePluginCommands();
}

} // namespace kvr
