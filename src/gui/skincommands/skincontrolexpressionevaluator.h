#pragma once

// The `visible` expressions of one loaded skin.

#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kvr {

class TSkinGuiControl;

/// Keeps every control whose visibility a skin made an expression of, with that expression, and
/// applies them against the skin variables.
class TSkinControlExpressionEvaluator
{
public:
    const QStringList& Variables() const { return m_variables; }
    void SetVariables(const QStringList& variables) { m_variables = variables; }

    /// Registers `text` for the control's visibility and applies it at once.
    void AddSkinControl(const std::shared_ptr<TSkinGuiControl>& control, const QString& text);
    void AddVclControl(QWidget* control, const QString& text);

    /// Applies the first expression of `control`, or every expression when none is given.
    void Update(const void* control = nullptr);
    /// Raises "TSkinControlExpressionEvaluator.Evaluate: error evaluating expression %s" on errors.
    bool Evaluate(const QString& text) const;
    /// Drops expressions and variables.
    void Clear();

private:
    struct Entry
    {
        std::weak_ptr<TSkinGuiControl> skinControl;
        QPointer<QWidget> widget;
        const void* key = nullptr;
        QString text;
    };

    void Apply(const Entry& entry) const;

    std::vector<Entry> m_entries;
    QStringList m_variables;
};

} // namespace kvr
