#pragma once

// Ends stray copies of the program when it closes.

#include <QString>

namespace kvr {

/// Ends the processes of this user that run the given program file. Only processes whose program file
/// resolves to the very same path are touched, and never the calling process itself.
class TProcessKiller
{
public:
    /// Sends each match the termination signal; true when the last attempt succeeded (false when none
    /// matched).
    static bool KillProcessesByPath(const QString& programFile);
};

} // namespace kvr
