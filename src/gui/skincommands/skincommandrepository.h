#pragma once

// The commands a skin binds to its command buttons.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

namespace kvr {

class TSkinGuiButton;
class TSkinGuiControl;

/// What a command state does to every button bound to the command.
enum TSkinCommandState : std::uint8_t
{
    csNormal = 0,   ///< enabled, visible, not checked
    csChecked = 1,  ///< enabled, visible, checked
    csDisabled = 2, ///< disabled, visible, not checked
    csHidden = 3,   ///< enabled, hidden, not checked
    csCustom = 4,   ///< only the button's custom state changes
};

/// One `commandButton` of a skin: the command name, its non-empty parameters and its button.
class TSkinCommand
{
public:
    TSkinCommand(QString name, QStringList parameters, const std::shared_ptr<TSkinGuiButton>& button);

    const QString& Name() const { return m_name; }
    QStringList GetParameters() const { return m_parameters; }
    std::shared_ptr<TSkinGuiButton> Button() const { return m_button.lock(); }
    /// Same count, same order, each text equal with case.
    bool SameParameters(const QStringList& parameters) const { return m_parameters == parameters; }
    /// The name equals `name` ignoring case, and `parameters` is empty or the same as the binding's.
    bool Matches(const QString& name, const QStringList& parameters) const;

private:
    QString m_name;
    QStringList m_parameters;
    std::weak_ptr<TSkinGuiButton> m_button;
};

/// The command bindings of one loaded skin: a click on a bound button becomes OnCommand with the
/// command's name and parameters; states switch every button of a command at once.
class TSkinControlCommandRepository
{
public:
    using CommandEvent = std::function<void(TSkinControlCommandRepository& sender, const QString& name,
                                            const QStringList& parameters)>;

    /// Binds `button` to `name` with the non-empty parameter texts, in their order.
    void RegisterCommand(const std::shared_ptr<TSkinGuiButton>& button, const QString& name,
                         const QString& parameter, const QString& parameter2, const QString& parameter3);
    void Clear() { m_commands.clear(); }

    void SetOnCommand(CommandEvent handler) { m_onCommand = std::move(handler); }
    /// The first binding of `sender` fires OnCommand; nothing without binding or handler.
    void ButtonClick(TSkinGuiControl& sender);

    /// Applies `state` (csCustom with `customId`) to every matching binding's button.
    void SetCommandState(const QString& name, const QStringList& parameters, const QString& customId,
                         TSkinCommandState state);
    /// csHidden or csDisabled from the first matching binding whose button is hidden or disabled; else
    /// csNormal.
    TSkinCommandState GetCommandState(const QString& name, const QStringList& parameters) const;
    /// The bindings whose name begins with `prefix`, ignoring case, in skin order.
    std::vector<const TSkinCommand*> FindCommands(const QString& prefix) const;
    const std::vector<std::unique_ptr<TSkinCommand>>& Commands() const { return m_commands; }

private:
    /// The buttons of the bindings that match, in skin order.
    std::vector<std::shared_ptr<TSkinGuiButton>> MatchingButtons(const QString& name,
                                                                 const QStringList& parameters) const;

    std::vector<std::unique_ptr<TSkinCommand>> m_commands;
    CommandEvent m_onCommand;
};

} // namespace kvr
