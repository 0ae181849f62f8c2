#pragma once

// Converting JPEG and TIFF files with an embedded colour profile to sRGB.

#include <QString>
#include <QStringList>

#include "business/image/imagequality.h"

namespace kvr {

/// Runs the Little CMS converters (jpgicc for JPEG, tificc for TIFF) on a file; they apply the embedded
/// profile and write sRGB. The converters are looked up beside the program first, then on PATH.
class TImageFileColorspaceConverter
{
public:
    /// The program, arguments and working folder of one conversion.
    struct TCommand
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    /// `programDir` empty means the folder of the running program.
    explicit TImageFileColorspaceConverter(QString programDir = {}, TQualityLookup quality = {});

    /// "jpgicc" for .jpg and .jpeg, "tificc" for .tif and .tiff (any case), empty otherwise.
    static QString GetConverterExeName(const QString& fileName);
    /// The converter's path for the file (beside the program, else on PATH), empty when there is none.
    static QString FindConverter(const QString& fileName, const QString& programDir = {});
    static bool IsConverterAvailable(const QString& fileName, const QString& programDir = {});

    /// The command that converts `source` into `destination`.
    TCommand BuildCommand(const QString& source, const QString& destination) const;
    /// Converts; raises an ApplicationException on failure.
    void Execute(const QString& source, const QString& destination) const;
    /// Logs each non-empty line at Debug level behind `prefix`.
    static void LogLines(const QString& prefix, const QString& lines);

private:
    QString m_programDir;
    TQualityLookup m_quality;
};

} // namespace kvr
