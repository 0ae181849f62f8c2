#pragma once

// Text files for the lab in Windows-1252 with CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvr {

/// Writes and reads the lab's 8-bit text files: Windows-1252, every line ended by CR LF. A character
/// the code cannot hold is written as "?" and logged as a warning, one line per character; a file is
/// replaced atomically, so a failed write leaves the old one as it was.
class TCp1252TextFile
{
public:
    /// The bytes of `lines`, each ended by CR LF. `fileLabel` names the file in the warnings.
    static QByteArray Encode(const QStringList& lines, const QString& fileLabel);
    /// Encodes `lines` and replaces `path` with them; raises "Error writing file %s: %s".
    static void Write(const QString& path, const QStringList& lines);
    /// Stores `bytes` as `path` through a temporary file beside it; raises "Error writing file %s: %s".
    static void WriteBytes(const QString& path, const QByteArray& bytes);

    /// The lines of `bytes`, split at CR LF. Raises "Line %d of %s does not end with CR LF" when a
    /// line ends otherwise (`fileLabel` names the file).
    static QStringList Decode(const QByteArray& bytes, const QString& fileLabel);
    /// Decode of the file's bytes; raises "Error reading file %s: %s".
    static QStringList Read(const QString& path);
};

} // namespace kvr
