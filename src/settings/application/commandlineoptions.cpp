/*
 * Turns the argument list into a set of flags in one pass; unknown arguments are ignored.
 */
#include "settings/application/commandlineoptions.h"

namespace kvr {

TCommandLineOptions TCommandLineOptions::Parse(const QStringList& arguments)
{
    TCommandLineOptions options;
    for (const QString& argument : arguments) {
        // The lower-case text serves for comparing only. The resolution is cut from the original
        // argument, so "-Resolution=1024X768" yields "1024X768" with its case kept.
        const QString lower = argument.toLower();
        if (lower == QStringLiteral("-d"))
            options.Debug = true;
        else if (lower == QStringLiteral("-noregchange"))
            options.NoRegistryChange = true;
        else if (lower == QStringLiteral("-finishsimulation"))
            options.FinishSimulation = true;
        else if (lower.contains(QStringLiteral("-resolution")) && argument.contains(QLatin1Char('=')))
            options.Resolution = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
    }
    return options;
}

} // namespace kvr
