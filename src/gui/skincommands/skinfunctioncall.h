#pragma once

// Function-call texts a command parameter may carry, such as "plugin.run('INT_EINZELBILD','1,2')".

#include <QString>
#include <QStringList>

namespace kvr {

/// A name with its arguments, read from "name(arg, 'quoted arg', ...)".
class TSkinFunctionCall
{
public:
    /// The name is the text before the first "(" (the whole text without one); the arguments lie between
    /// it and the last character, split at commas and blanks, "'" quoting items that hold either ("''"
    /// inside standing for one quote); a comma at the very end adds an empty item.
    static TSkinFunctionCall Parse(const QString& text);

    const QString& Name() const { return m_name; }
    const QStringList& Arguments() const { return m_arguments; }

private:
    QString m_name;
    QStringList m_arguments;
};

} // namespace kvr
