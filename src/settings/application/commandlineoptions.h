#pragma once

// The switches the program takes on its command line.

#include <QString>
#include <QStringList>

namespace kvr {

/// The flags of one start, read from every parameter (the program path included), ignoring case:
/// "-d" debug lines, "-noregchange" no registry integration, "-finishsimulation" a simulated finish,
/// and any parameter holding "-resolution" and "=" the resolution text after the first "=" (the last
/// such parameter wins).
struct TCommandLineOptions
{
    bool Debug = false;
    bool NoRegistryChange = false;
    bool FinishSimulation = false;
    QString Resolution;

    static TCommandLineOptions Parse(const QStringList& arguments);
};

} // namespace kvr
