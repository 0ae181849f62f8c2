#pragma once

// The colour-space conversion the file import and the file selection use.

#include <QString>

namespace kvr {

/// Turns an image with an embedded profile into sRGB through the image core's converter; a seam so that
/// the import and the file selection can be driven with another conversion.
class TImageColorspaceConversion
{
public:
    /// `programDir` empty means the folder of the running program.
    explicit TImageColorspaceConversion(QString programDir = {});
    virtual ~TImageColorspaceConversion() = default;

    /// A converter exists for the file's type.
    virtual bool IsAvailable(const QString& fileName) const;
    /// Writes the converted `source` to `target`; raises on failure.
    virtual void Execute(const QString& source, const QString& target) const;

private:
    QString m_programDir;
};

} // namespace kvr
