#pragma once

// Clearing away what an interrupted atomic save leaves behind.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kvr {

/// Removes the temporary files that the program's atomic saves leave beside their target when the
/// program is killed between writing and renaming.
class TSaveLeftovers
{
public:
    TSaveLeftovers() = delete;

    /// When the program started.
    static QDateTime ProgramStart();
    /// True for a name of the form a save gives its temporary file: "<name>.zip|xml|txt.XXXXXX" (the
    /// replacing writers), ".copy-XXXXXX" (a file copy) and ".kvrunzip-XXXXXX" (an unpacked entry),
    /// each X a letter or digit.
    static bool IsLeftoverName(const QString& fileName);
    /// Removes the regular files directly in `folder` with such a name, last modified before
    /// `before`; logs and returns their names.
    static QStringList RemoveIn(const QString& folder, const QDateTime& before = ProgramStart());
};

} // namespace kvr
