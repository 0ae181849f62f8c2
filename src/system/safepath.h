#pragma once

// Checks on names and paths that come from outside the program (archives, order files).

#include <QString>

namespace kvr {

/// Tells whether a name taken from a foreign archive or order file stays where the program puts it.
class TSafePath
{
public:
    TSafePath() = delete;

    /// A plain file name: not empty, not "." or "..", without "/" or "\".
    static bool IsBareName(const QString& name);
    /// A relative path below a folder: not empty, not absolute (no leading "/" or "\", no drive
    /// letter), no "." or ".." component; "/" and "\" both count as separators.
    static bool IsRelativeInside(const QString& path);
    /// The path with every "\" turned into "/".
    static QString Normalized(const QString& path);
    /// The canonical form of `path` lies in or below the canonical form of `folder`; both must exist.
    static bool LiesBelow(const QString& path, const QString& folder);
};

} // namespace kvr
