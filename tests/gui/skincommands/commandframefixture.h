/*
 * Passes commands from a skin controller to a list of dispatchers, so a test can follow a click
 * from a button in skin XML to CommandClick. The frame installs its callback on construction;
 * dispatchers enter and leave through the ICommandTarget methods, while command states and lookups
 * go straight to the controller. CommandDispatchTest writes a skin of buttons and loads it, which
 * has to happen before a test looks a button up and clicks it.
 */
#pragma once

// A frame with a loaded skin whose command buttons reach the dispatchers registered with it, as the step
// frames hand them on, and a skin of command buttons to click.

#include <algorithm>
#include <vector>

#include "gui/skin/skinguibutton.h"
#include "gui/skincommands/commandtarget.h"
#include "gui/skincommands/fracommanddispatcher.h"
#include "gui/skinloader/skinloaderfixture.h"

namespace kvr::test {

/// A frame whose loaded skin hands its commands to the dispatchers registered with it, as the step
/// frames do.
class TestCommandFrame : public ICommandTarget
{
public:
    explicit TestCommandFrame(TSkinController& controller) : m_controller(controller)
    {
        // The callback holds this, so the frame must be alive whenever the controller delivers a
        // command.
        controller.SetOnCommand(
            [this](TSkinControlCommandRepository&, const QString& name, const QStringList& parameters) {
                // The loop runs over a copy, because a dispatcher may register or unregister from
                // inside CommandClick and change m_dispatchers. One added meanwhile first hears
                // the next command.
                for (TFraCommandDispatcher* dispatcher : std::vector<TFraCommandDispatcher*>(m_dispatchers))
                    dispatcher->CommandClick(*this, name, parameters);
            });
    }
    void AddCommandDispatcher(TFraCommandDispatcher& dispatcher) override
    {
        // The list does not own its dispatchers. Appending gives the calling order, and one added
        // twice is called twice per command.
        m_dispatchers.push_back(&dispatcher);
    }
    void RemoveCommandDispatcher(TFraCommandDispatcher& dispatcher) override
    {
        // Drops each entry of this dispatcher and keeps the order of the rest; an unregistered one
        // changes nothing.
        m_dispatchers.erase(std::remove(m_dispatchers.begin(), m_dispatchers.end(), &dispatcher),
                            m_dispatchers.end());
    }
    void SetSkinCommandState(const QString& name, const QStringList& parameters, const QString& customId,
                             TSkinCommandState state) override
    {
        m_controller.SetCommandState(name, parameters, customId, state);
    }
    TSkinCommandState GetSkinCommandState(const QString& name, const QStringList& parameters) const override
    {
        return m_controller.GetCommandState(name, parameters);
    }
    std::vector<const TSkinCommand*> GetSkinCommands(const QString& prefix) const override
    {
        return m_controller.FindCommands(prefix);
    }

private:
    TSkinController& m_controller;
    std::vector<TFraCommandDispatcher*> m_dispatchers;
};

// The parameters argument is a whole XML attribute, not a bare value, and an empty one leaves the
// attribute out. Nothing is escaped, so values inside it may use single quotes but not double
// ones.
inline QString Button(const QString& name, const QString& command, const QString& parameters, int x)
{
    return QStringLiteral("<commandButton name=\"%1\" command=\"%2\" %3 image=\"@buttons[0,0]\">"
                          "<position X=\"%4\" Y=\"10\" width=\"60\" height=\"30\"/></commandButton>")
        .arg(name, command, parameters)
        .arg(x);
}

class CommandDispatchTest : public SkinLoaderTest
{
protected:
    void LoadCommands()
    {
        // Buttons 60 wide stand 70 apart and never overlap. Two import commands differ in case and
        // parameter, and three help buttons share a command and differ in the parameter alone.
        WriteSkin("<elements>" +
                  Button("btnNew", "newAuftrag", "parameter=\"plugin.run('INT_EINZELBILD','1,2')\"", 0) +
                  Button("btnImport", "importAuftrag", "parameter=\"a\"", 70) +
                  Button("btnImport2", "IMPORTAUFTRAG", "parameter=\"b\"", 140) +
                  Button("btnHelpIndex", "help", "parameter=\"hcIndex\"", 210) +
                  Button("btnHelpOffline", "help", "parameter=\"hcOfflineMode\"", 280) +
                  Button("btnHelpCart", "help", "parameter=\"hcAuftragWarenkorb\"", 350) +
                  Button("btnQuit", "quit", QString(), 420) + "</elements>");
        Load();
    }
    std::shared_ptr<TSkinGuiButton> Find(const QString& name)
    {
        // Gives null when the control found is not a TSkinGuiButton.
        return std::dynamic_pointer_cast<TSkinGuiButton>(host.box->FindControl(name));
    }
};

} // namespace kvr::test
