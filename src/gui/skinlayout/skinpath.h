#pragma once

// File names from skin files, found on disk and kept inside the skin folder.

#include <QString>

namespace kvr {

/// Finds the file a skin names below its folder, whatever the case and separators the skin was
/// written with, and refuses every name that leads out of the folder.
class TSkinPath
{
public:
    TSkinPath() = delete;

    /// The absolute clean path of the existing file `name` below `skinFolder` ("\" counts as "/"; a
    /// segment missing in the exact case is looked up ignoring case). Empty when there is no such file,
    /// and, with a warning in the log, when the name is absolute, has a ".." segment, or its canonical
    /// path (links followed) lies outside the skin folder. Never raises.
    static QString Resolve(const QString& skinFolder, const QString& name) noexcept;
};

} // namespace kvr
