/*
 * Shows or hides controls according to the expressions registered for them. Adding a control
 * stores an entry and applies it at once through Update, Apply and Evaluate. SetVariables only
 * stores the variables, so Update must follow before they show.
 */
#include "gui/skincommands/skincontrolexpressionevaluator.h"

#include "gui/skin/skinguicontrol.h"
#include "gui/skin/skinguicontrolfacade.h"
#include "gui/skincommands/skinexpression.h"
#include "system/exception.h"

namespace kvr {

void TSkinControlExpressionEvaluator::AddSkinControl(const std::shared_ptr<TSkinGuiControl>& control,
                                                     const QString& text)
{
    // The raw address serves only as a key to compare in Update and is never dereferenced.
    m_entries.push_back(Entry{control, nullptr, control.get(), text});
    Update(control.get());
}

void TSkinControlExpressionEvaluator::AddVclControl(QWidget* control, const QString& text)
{
    m_entries.push_back(Entry{{}, control, control, text});
    Update(control);
}

void TSkinControlExpressionEvaluator::Update(const void* control)
{
    // An expression that raises ends the loop, so the entries after it keep their present
    // visibility.
    Guarded(QStringLiteral("TSkinControlExpressionEvaluator.Update"), [&] {
        for (const Entry& entry : m_entries) {
            if (control != nullptr && entry.key != control)
                continue;
            Apply(entry);
            if (control != nullptr)
                break;
        }
    });
}

void TSkinControlExpressionEvaluator::Apply(const Entry& entry) const
{
    const bool visible = Evaluate(entry.text);
    // Both references turn null when their control is destroyed, and such an entry is then passed
    // over.
    if (const auto skinControl = entry.skinControl.lock())
        TSkinGuiControlFacade::ForInstance(skinControl).SetVisible(visible);
    else if (entry.widget)
        TSkinGuiControlFacade::ForInstance(entry.widget.data()).SetVisible(visible);
}

bool TSkinControlExpressionEvaluator::Evaluate(const QString& text) const
{
    return Guarded(
        QStringLiteral("TSkinControlExpressionEvaluator.Evaluate: error evaluating expression %1").arg(text),
        [&] { return TSkinExpression::FromString(text).Evaluate(m_variables); });
}

void TSkinControlExpressionEvaluator::Clear()
{
    m_entries.clear();
    m_variables.clear();
}

} // namespace kvr
