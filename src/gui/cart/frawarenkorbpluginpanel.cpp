#include "gui/cart/frawarenkorbpluginpanel.h"

#include "system/exception.h"
#include "system/prompter.h"

namespace kvr {

TFraAuftragWarenKorbPluginPanel::TPluginCall
TFraAuftragWarenKorbPluginPanel::SplitPluginParameters(const QStringList& parameters)
{
    if (parameters.isEmpty())
        throw Exception(QStringLiteral("Missing parameter for plugin command"));
    TPluginCall call{parameters[0], {}};
    if (parameters.size() == 2)
        call.data = parameters[1];
    else if (parameters.size() >= 3)
        call.data = QStringLiteral("'%1','%2'").arg(parameters[1], parameters[2]);
    return call;
}

bool TFraAuftragWarenKorbPluginPanel::IsInternal(const QString& id)
{
    return id.startsWith(QStringLiteral("INT"), Qt::CaseInsensitive);
}

TFraAuftragWarenKorbPluginPanel::TInternalPluginKind
TFraAuftragWarenKorbPluginPanel::GetInternalPluginKind(const QString& id)
{
    if (id.compare(QStringLiteral("INT_EINZELBILD"), Qt::CaseInsensitive) == 0)
        return TInternalPluginKind::Einzelbild;
    if (id.compare(QStringLiteral("INT_KOMPLETTBILD"), Qt::CaseInsensitive) == 0)
        return TInternalPluginKind::Komplettbild;
    throw Exception(QStringLiteral("Unknown internal plugin id %1").arg(id));
}

QString TFraAuftragWarenKorbPluginPanel::NotAvailableText()
{
    return QStringLiteral("Zusatzprogramme (Plugins) werden erst in einer späteren Version unterstützt.");
}

void TFraAuftragWarenKorbPluginPanel::PluginCommandClick(const QStringList& parameters)
{
    const TPluginCall call = SplitPluginParameters(parameters);
    if (!IsInternal(call.id)) {
        ShowInformation(NotAvailableText());
        return;
    }
    const TInternalPluginKind kind = GetInternalPluginKind(call.id);
    if (m_onInternalPlugin)
        m_onInternalPlugin(kind, call.data);
}

} // namespace kvr
