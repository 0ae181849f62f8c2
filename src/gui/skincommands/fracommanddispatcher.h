#pragma once

// The base of the controllers that turn skin commands into actions.

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "gui/skincommands/skincommandrepository.h"

class QTimer;

namespace kvr {

class ICommandTarget;

/// Receives the skin commands of the frames registered with it, in registration order, and switches
/// their command buttons by name. A deferred command runs from the event loop once the click that
/// caused it has been handled; a second one before that replaces it.
class TFraCommandDispatcher
{
public:
    using NotifyHandler = std::function<void(TFraCommandDispatcher& sender)>;
    using ParameterHandler =
        std::function<void(TFraCommandDispatcher& sender, const QStringList& parameters)>;

    TFraCommandDispatcher();
    virtual ~TFraCommandDispatcher();
    TFraCommandDispatcher(const TFraCommandDispatcher&) = delete;
    TFraCommandDispatcher& operator=(const TFraCommandDispatcher&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TFraCommandDispatcher"); }

    void RegisterTask(ICommandTarget& frame);
    void UnregisterTask(ICommandTarget& frame);
    bool IsRegistered(const ICommandTarget& frame) const;
    const std::vector<ICommandTarget*>& Tasks() const { return m_frames; }

    /// A command clicked in one of the registered frames; the base does nothing.
    virtual void CommandClick(ICommandTarget& sender, const QString& name, const QStringList& parameters);

    void SetCommandState(const QString& name, const QStringList& parameters, TSkinCommandState state);
    void SetCommandStateCustom(const QString& name, const QString& customId);
    void SetCommandEnabled(const QString& name, const QStringList& parameters, bool enabled);
    void SetCommandVisible(const QString& name, const QStringList& parameters, bool visible);
    void SetCommandEnabledByName(const QString& name, bool enabled);
    void SetCommandChecked(const QString& name, bool checked);
    void SetCommandCustomState(const QString& name, const QString& customId);

    /// The deferred call waiting for the event loop, for tests: whether one is pending.
    bool HasDeferredCommand() const { return static_cast<bool>(m_deferredHandler); }

protected:
    /// Calls `handler` when `clicked` equals `command` ignoring case and the handler is set.
    void DispatchCommand(const QString& clicked, const QString& command, const NotifyHandler& handler);
    void DispatchCommandWithParameters(const QString& clicked, const QString& command,
                                       const ParameterHandler& handler, const QStringList& parameters);
    /// Stores the handler with a copy of the parameters and arms the single-shot timer of 30 ms.
    void DispatchCommandDeferred(const QString& clicked, const QString& command,
                                 const ParameterHandler& handler, const QStringList& parameters);

private:
    void DeferredTimer();

    std::vector<ICommandTarget*> m_frames;
    ParameterHandler m_deferredHandler;
    QStringList m_deferredParameters;
    std::unique_ptr<QTimer> m_deferredTimer;
};

} // namespace kvr
