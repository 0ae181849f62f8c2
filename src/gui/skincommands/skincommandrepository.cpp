/*
 * Connects skin buttons with named commands in both directions. A click travels from the button's
 * OnClick through ButtonClick to the handler given to SetOnCommand, while state changes travel by
 * name through MatchingButtons back to the buttons. Bindings hold their buttons weakly, so a
 * button destroyed elsewhere drops out of both paths without being unregistered. Clicks and
 * queries walk the bindings in registration order.
 */
#include "gui/skincommands/skincommandrepository.h"

#include "gui/skin/skinguibutton.h"

namespace kvr {

TSkinCommand::TSkinCommand(QString name, QStringList parameters,
                           const std::shared_ptr<TSkinGuiButton>& button)
    : m_name(std::move(name)), m_parameters(std::move(parameters)), m_button(button)
{
}

// An empty `parameters` works as a wildcard: a search for "play" without parameters finds "play"
// bound with "1" and with "2", while a search with "1" finds only the first.
bool TSkinCommand::Matches(const QString& name, const QStringList& parameters) const
{
    return m_name.compare(name, Qt::CaseInsensitive) == 0 &&
           (parameters.isEmpty() || SameParameters(parameters));
}

void TSkinControlCommandRepository::RegisterCommand(const std::shared_ptr<TSkinGuiButton>& button,
                                                    const QString& name, const QString& parameter,
                                                    const QString& parameter2, const QString& parameter3)
{
    QStringList parameters;
    for (const QString& value : {parameter, parameter2, parameter3}) {
        // Gaps close up: "a", "", "b" is stored as the two parameters "a" and "b", and later
        // comparisons must pass exactly these two.
        if (!value.isEmpty())
            parameters << value;
    }
    m_commands.push_back(std::make_unique<TSkinCommand>(name, parameters, button));
    // The handler keeps a plain `this`, so the repository must outlive any click on the button.
    // Clear leaves OnClick in place; a click after it simply finds no binding.
    button->OnClick = [this](TSkinGuiControl& sender) { ButtonClick(sender); };
}

void TSkinControlCommandRepository::ButtonClick(TSkinGuiControl& sender)
{
    for (const auto& command : m_commands) {
        // A destroyed button locks to null, which never equals the sender's address.
        if (command->Button().get() != &sender)
            continue;
        if (m_onCommand) {
            // The handler may reload the skin and so clear the bindings: work on copies.
            const QString name = command->Name();
            const QStringList parameters = command->GetParameters();
            m_onCommand(*this, name, parameters);
        }
        // Leaving here is required, since the handler may have emptied m_commands and the loop
        // must not advance over it.
        return;
    }
}

// The returned shared pointers keep the buttons alive while a caller switches them, even if the
// bindings go away meanwhile.
std::vector<std::shared_ptr<TSkinGuiButton>>
TSkinControlCommandRepository::MatchingButtons(const QString& name, const QStringList& parameters) const
{
    std::vector<std::shared_ptr<TSkinGuiButton>> buttons;
    for (const auto& command : m_commands) {
        if (!command->Matches(name, parameters))
            continue;
        if (auto button = command->Button())
            buttons.push_back(std::move(button));
    }
    return buttons;
}

void TSkinControlCommandRepository::SetCommandState(const QString& name, const QStringList& parameters,
                                                    const QString& customId, TSkinCommandState state)
{
    for (const auto& button : MatchingButtons(name, parameters)) {
        if (state == csCustom) {
            button->SetCustomState(customId);
            continue;
        }
        // All three flags are written each time so nothing of the previous state remains: going
        // from csHidden to csChecked makes the button visible again.
        button->SetEnabled(state != csDisabled);
        button->SetVisible(state != csHidden);
        button->SetChecked(state == csChecked);
    }
}

// A button that is both hidden and disabled counts as csHidden. Checked buttons and commands
// without a match give csNormal.
TSkinCommandState TSkinControlCommandRepository::GetCommandState(const QString& name,
                                                                 const QStringList& parameters) const
{
    for (const auto& button : MatchingButtons(name, parameters)) {
        if (!button->Visible())
            return csHidden;
        if (!button->Enabled())
            return csDisabled;
    }
    return csNormal;
}

// The pointers belong to the repository and dangle after Clear. An empty prefix finds every
// binding.
std::vector<const TSkinCommand*> TSkinControlCommandRepository::FindCommands(const QString& prefix) const
{
    std::vector<const TSkinCommand*> found;
    for (const auto& command : m_commands) {
        if (command->Name().startsWith(prefix, Qt::CaseInsensitive))
            found.push_back(command.get());
    }
    return found;
}

} // namespace kvr
