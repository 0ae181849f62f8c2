#pragma once

// The comparisons skin files use to include (`if`) and show (`visible`) their elements.

#include <QString>
#include <QStringList>

namespace kvr {

/// One comparison "left=right" or "left!=right"; "{name}" in either side stands for a skin variable.
class TSkinExpression
{
public:
    enum Comparator
    {
        None = 0,
        Equal = 1,
        NotEqual = 2,
    };

    /// Splits `text` at its first run of "!", "<", "=", ">" characters; nothing is trimmed. Raises
    /// "Unsupported comparator '%s'" (wrapped as "TSkinExpression.FromString") unless the run is "=" or "!=".
    static TSkinExpression FromString(const QString& text);

    /// Compares both sides without regard to case, after every "{name}" of `variables` ("name=value"
    /// lines, in list order, ignoring case) was replaced by its value.
    bool Evaluate(const QStringList& variables = {}) const;

    const QString& Left() const { return m_left; }
    const QString& Right() const { return m_right; }
    Comparator GetComparator() const { return m_comparator; }

private:
    QString m_left;
    QString m_right;
    Comparator m_comparator = None;
};

/// Whether a `visible` text is an expression rather than a Boolean literal (a number, "true", "false").
bool IsSkinExpression(const QString& text);

} // namespace kvr
