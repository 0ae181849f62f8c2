#pragma once

// The cart's plugin buttons: their command parameters and the internal plugins behind them.

#include <functional>

#include <QString>
#include <QStringList>

namespace kvr {

/// Answers the cart's "plugin.run" buttons: an internal plugin id opens the program's own function,
/// any other tells the customer that plugins come with a later version.
class TFraAuftragWarenKorbPluginPanel
{
public:
    /// The program's own functions a plugin button may name with an id beginning "INT".
    enum class TInternalPluginKind
    {
        /// "INT_EINZELBILD": single pictures through the file selection.
        Einzelbild = 0,
        /// "INT_KOMPLETTBILD": nothing to do.
        Komplettbild = 1,
    };

    struct TPluginCall
    {
        QString id;
        QString data;
    };

    using InternalPluginEvent = std::function<void(TInternalPluginKind kind, const QString& data)>;

    /// The id is the first parameter; the data is the second, or "'second','third'" with three or more.
    static TPluginCall SplitPluginParameters(const QStringList& parameters);
    /// Raises "Unknown internal plugin id <id>" for an id it does not know.
    static TInternalPluginKind GetInternalPluginKind(const QString& id);
    static bool IsInternal(const QString& id);

    void SetOnInternalPlugin(InternalPluginEvent handler) { m_onInternalPlugin = std::move(handler); }
    /// The "plugin.run" command.
    void PluginCommandClick(const QStringList& parameters);

    static QString NotAvailableText();

private:
    InternalPluginEvent m_onInternalPlugin;
};

} // namespace kvr
