/*
 * Converts an image file by running an external command-line program chosen by the source's
 * extension, then checks what it left behind. Execute drives the run: BuildCommand finds the
 * program through FindConverter and assembles the arguments, QProcess runs it, and its output goes
 * to the debug log. The result is checked for exit code, existence and size before the EXIF data
 * is carried over, because that last step needs a finished destination file. A failed conversion
 * raises an exception, while metadata that cannot be copied only leaves a warning in the log.
 */
#include "business/image/imagefilecolorspaceconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "business/image/exiffilereader.h"
#include "system/exception.h"
#include "system/logfile.h"

namespace kvr {

namespace {

void LogDebug(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Debug);
}

/// `path` relative to `dir` as "./name..." when it lies inside `dir`; else unchanged.
QString InsideFolder(const QString& path, const QString& dir)
{
    // The slash is part of the comparison so that a sibling folder with the same beginning does
    // not match: with `dir` "/work/out", "/work/out/a.jpg" becomes "./a.jpg" but
    // "/work/out2/a.jpg" stays whole.
    const QString prefix = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    if (path.startsWith(prefix))
        return QStringLiteral("./") + path.mid(prefix.size());
    return path;
}

/// jpgicc writes the pixels only; without the camera's EXIF block a converted copy would lose its
/// orientation and capture date, and a portrait photo would reach the lab lying on its side.
void CarryOverMetadata(const QString& source, const QString& destination)
{
    // Decided by the source's extension; a TIFF source returns here without any copying.
    if (TImageFileColorspaceConverter::GetConverterExeName(source) != QLatin1String("jpgicc"))
        return;
    // The pixels are already converted at this point, so a failure here must not turn the finished
    // conversion into an error.
    try {
        TExifFileReader::CopyMetadata(source, destination);
    } catch (const std::exception& e) {
        TLogFile::Instance().Log(QStringLiteral("Metadata of %1 could not be copied to %2: %3")
                                     .arg(source, destination, ExceptionMessage(e)),
                                 TLogLevel::Warning);
    }
}

} // namespace

TImageFileColorspaceConverter::TImageFileColorspaceConverter(QString programDir, TQualityLookup quality)
    : m_programDir(std::move(programDir)), m_quality(std::move(quality))
{
}

QString TImageFileColorspaceConverter::GetConverterExeName(const QString& fileName)
{
    // Only the part after the last dot counts and the file's content is not looked at:
    // "scan.old.TIF" gives "tif" and so tificc.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return QStringLiteral("jpgicc");
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return QStringLiteral("tificc");
    return {};
}

QString TImageFileColorspaceConverter::FindConverter(const QString& fileName, const QString& programDir)
{
    const QString name = GetConverterExeName(fileName);
    if (name.isEmpty())
        return {};
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    const QFileInfo beside(QDir(dir).filePath(name));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    // The result is empty when PATH has no such program either, so callers cannot tell a missing
    // converter from an unsupported extension.
    return QStandardPaths::findExecutable(name);
}

bool TImageFileColorspaceConverter::IsConverterAvailable(const QString& fileName, const QString& programDir)
{
    return !FindConverter(fileName, programDir).isEmpty();
}

TImageFileColorspaceConverter::TCommand
TImageFileColorspaceConverter::BuildCommand(const QString& source, const QString& destination) const
{
    // Made absolute before the process gets its own working folder; a relative source would
    // otherwise be resolved against the destination's folder.
    const QString absoluteSource = QFileInfo(source).absoluteFilePath();
    const QFileInfo destinationInfo(destination);
    const QString dir = QDir::cleanPath(destinationInfo.absolutePath());

    TCommand command;
    command.program = FindConverter(source, m_programDir);
    if (command.program.isEmpty())
        throw Exception(QStringLiteral("No colour space converter for %1").arg(source));
    // The "./" arguments made by InsideFolder are relative to this folder, so the two must stay
    // the same.
    command.workingDirectory = dir;
    // Makes the converter verbose; what it prints ends up in the log through LogLines.
    command.arguments << QStringLiteral("-v");
    // tificc has no quality option.
    if (GetConverterExeName(source) == QLatin1String("jpgicc"))
        command.arguments << QStringLiteral("-q%1").arg(
            QualityFor(m_quality, QStringLiteral(".") + destinationInfo.suffix()));
    // The converter expects the input before the output. With source "/in/a.jpg" and destination
    // "/out/b.jpg" the arguments end in "/in/a.jpg" "./b.jpg".
    command.arguments << InsideFolder(absoluteSource, dir)
                      << InsideFolder(destinationInfo.absoluteFilePath(), dir);
    return command;
}

void TImageFileColorspaceConverter::Execute(const QString& source, const QString& destination) const
{
    Guarded(QStringLiteral("TImageFileColorspaceConverter.Execute"), [&] {
        const TCommand command = BuildCommand(source, destination);
        LogDebug(QStringLiteral("Running color space onverter") + QLatin1Char(' ') + command.program +
                 QLatin1Char(' ') + command.arguments.join(QLatin1Char(' ')));

        QProcess process;
        process.setWorkingDirectory(command.workingDirectory);
        process.start(command.program, command.arguments);
        // -1 switches off the timeout, so the calling thread waits as long as it takes, here and
        // for the end of the process below.
        if (!process.waitForStarted(-1))
            throw Exception(QStringLiteral("ColorspaceConversion could not start %1: %2")
                                .arg(command.program, process.errorString()));
        // A converter that tries to read standard input now gets end of file instead of waiting
        // for data that never comes.
        process.closeWriteChannel();
        process.waitForFinished(-1);
        // The exit code means nothing after a crash, so a crash is mapped to -1 and caught by the
        // same non-zero test below.
        const int exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        LogDebug(QStringLiteral("Returned with exit code %1").arg(exitCode));
        // Both streams are logged before the exit code is judged, so the converter's own messages
        // are on record when the exception is raised.
        LogLines(QStringLiteral("stdout:"), QString::fromLocal8Bit(process.readAllStandardOutput()));
        LogLines(QStringLiteral("errout:"), QString::fromLocal8Bit(process.readAllStandardError()));

        if (exitCode != 0)
            throw Exception(
                QStringLiteral("ColorspaceConversion in external process exit code %1").arg(exitCode));
        // An exit code of 0 alone is not taken as success; the file must also exist and hold at
        // least one byte.
        const QFileInfo result(destination);
        if (!result.exists())
            throw Exception(QStringLiteral("ColorspaceConversion in external process exited without file"));
        if (result.size() == 0)
            throw Exception(
                QStringLiteral("ColorspaceConversion in external process exited with file size 0"));
        CarryOverMetadata(source, destination);
    });
}

void TImageFileColorspaceConverter::LogLines(const QString& prefix, const QString& lines)
{
    // Splitting at either character covers both styles of line end. "a\r\nb" gives "a", an empty
    // part and "b", and the empty part is skipped.
    for (const QString& line :
         lines.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        // Trimming serves the test only; a line that is logged keeps its indentation.
        if (!line.trimmed().isEmpty())
            LogDebug(prefix + line);
    }
}

} // namespace kvr
