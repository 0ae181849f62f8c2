#pragma once

// The build text a plugin's shared object carries, read from the file without loading it.

#include <QString>

namespace kvr {

/// Reads the build text ("2.0.0.10") that a shared object carries in its KVR_PLUGIN_BUILD section
/// (platform/pluginabi.h), straight from the ELF file: nothing of it is loaded or run.
class TSharedObjectBuild
{
public:
    TSharedObjectBuild() = delete;

    /// The section's text up to its first zero byte, without surrounding blanks; empty when the file
    /// cannot be read, is no ELF file of this machine's byte order or has no such section.
    static QString Read(const QString& path);
};

} // namespace kvr
