/*
 * Links command handling to a set of frames. State setters send one state to every registered
 * frame, while the Dispatch helpers compare a clicked name with a command and run the handler at
 * once or after a short delay. Frames are held as plain pointers and hold the dispatcher in
 * return, so both sides must be released together: UnregisterTask does it for one frame, the
 * destructor for those left.
 */
#include "gui/skincommands/fracommanddispatcher.h"

#include <algorithm>

#include <QTimer>

#include "gui/skincommands/commandtarget.h"
#include "system/exception.h"

namespace kvr {

namespace {

constexpr int kDeferredMs = 30;

bool Matches(const QString& clicked, const QString& command)
{
    return clicked.compare(command, Qt::CaseInsensitive) == 0;
}

} // namespace

TFraCommandDispatcher::TFraCommandDispatcher() = default;

TFraCommandDispatcher::~TFraCommandDispatcher()
{
    // Every frame still listed must be alive here, so a frame that goes away first has to be
    // unregistered before. RemoveCommandDispatcher must not call back into UnregisterTask, which
    // would change the list during this loop.
    for (ICommandTarget* frame : m_frames)
        frame->RemoveCommandDispatcher(*this);
}

void TFraCommandDispatcher::RegisterTask(ICommandTarget& frame)
{
    // There is no duplicate check: a frame registered twice is stored twice and receives each
    // state change twice.
    m_frames.push_back(&frame);
    frame.AddCommandDispatcher(*this);
}

void TFraCommandDispatcher::UnregisterTask(ICommandTarget& frame)
{
    frame.RemoveCommandDispatcher(*this);
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), &frame), m_frames.end());
}

bool TFraCommandDispatcher::IsRegistered(const ICommandTarget& frame) const
{
    return std::find(m_frames.begin(), m_frames.end(), &frame) != m_frames.end();
}

void TFraCommandDispatcher::CommandClick(ICommandTarget&, const QString&, const QStringList&) {}

void TFraCommandDispatcher::SetCommandState(const QString& name, const QStringList& parameters,
                                            TSkinCommandState state)
{
    Guarded(ClassName() + QStringLiteral(".SetCommandState"), [&] {
        for (ICommandTarget* frame : m_frames)
            frame->SetSkinCommandState(name, parameters, QString(), state);
    });
}

void TFraCommandDispatcher::SetCommandStateCustom(const QString& name, const QString& customId)
{
    Guarded(ClassName() + QStringLiteral(".SetCommandState(AStateCustomNew)"), [&] {
        for (ICommandTarget* frame : m_frames)
            frame->SetSkinCommandState(name, {}, customId, csCustom);
    });
}

void TFraCommandDispatcher::SetCommandEnabled(const QString& name, const QStringList& parameters,
                                              bool enabled)
{
    // A command gets one state, not separate flags. Showing it with SetCommandVisible after
    // disabling it here sends csNormal, so callers that combine conditions must send the deciding
    // state last.
    SetCommandState(name, parameters, enabled ? csNormal : csDisabled);
}

void TFraCommandDispatcher::SetCommandVisible(const QString& name, const QStringList& parameters,
                                              bool visible)
{
    SetCommandState(name, parameters, visible ? csNormal : csHidden);
}

void TFraCommandDispatcher::SetCommandEnabledByName(const QString& name, bool enabled)
{
    SetCommandEnabled(name, {}, enabled);
}

void TFraCommandDispatcher::SetCommandChecked(const QString& name, bool checked)
{
    SetCommandState(name, {}, checked ? csChecked : csNormal);
}

void TFraCommandDispatcher::SetCommandCustomState(const QString& name, const QString& customId)
{
    SetCommandStateCustom(name, customId);
}

void TFraCommandDispatcher::DispatchCommand(const QString& clicked, const QString& command,
                                            const NotifyHandler& handler)
{
    if (handler && Matches(clicked, command))
        handler(*this);
}

void TFraCommandDispatcher::DispatchCommandWithParameters(const QString& clicked, const QString& command,
                                                          const ParameterHandler& handler,
                                                          const QStringList& parameters)
{
    if (handler && Matches(clicked, command))
        handler(*this, parameters);
}

void TFraCommandDispatcher::DispatchCommandDeferred(const QString& clicked, const QString& command,
                                                    const ParameterHandler& handler,
                                                    const QStringList& parameters)
{
    if (!handler || !Matches(clicked, command))
        return;
    // Created on first use. The timer is also the connection's context object, so destroying it
    // with the dispatcher drops the connection and the captured this is not used afterwards.
    if (!m_deferredTimer) {
        m_deferredTimer = std::make_unique<QTimer>();
        m_deferredTimer->setSingleShot(true);
        m_deferredTimer->setInterval(kDeferredMs);
        QObject::connect(m_deferredTimer.get(), &QTimer::timeout, m_deferredTimer.get(),
                         [this] { GuardEntry([this] { DeferredTimer(); }); });
    }
    // There is one pending slot, and start() restarts the wait. With a match at 0 ms and another
    // at 20 ms, the first handler is dropped and only the second runs, at about 50 ms.
    m_deferredHandler = handler;
    m_deferredParameters = parameters;
    m_deferredTimer->start();
}

void TFraCommandDispatcher::DeferredTimer()
{
    m_deferredTimer->stop();
    // The slot is emptied before the call because the handler may itself defer another command;
    // clearing afterwards would erase that new request. The explicit resets are needed since a
    // moved-from function object has no guaranteed state.
    const ParameterHandler handler = std::move(m_deferredHandler);
    const QStringList parameters = std::move(m_deferredParameters);
    m_deferredHandler = nullptr;
    m_deferredParameters.clear();
    if (handler)
        handler(*this, parameters);
}

} // namespace kvr
