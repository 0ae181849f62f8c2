/*
 * Appends lines to a log file named by day, retries a failed write, and thins out old files at
 * start-up. GetLogDir decides the folder for both Log and Initialize: "log" in the current folder
 * when the marker file was found, else "log" below the per-user home folder. Folder and file name
 * are worked out anew for each attempt, so the log moves to a new file at midnight. Log holds one
 * mutex through all its attempts, so lines from several threads do not mix.
 */
#include "system/logfile.h"

#include <algorithm>
#include <thread>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "system/exception.h"
#include "system/filetools.h"

namespace kvr {

namespace {

const QString kNoHomeDirMarker = QStringLiteral("nohomedir.txt");

QString ProgramFilePath()
{
    // Qt gives an empty path while no application object exists; the fixed name keeps file and
    // folder names usable then.
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("kvr") : path;
}

} // namespace

TLogFile::TLogFile()
{
    DetectNoHomeDir();
    m_opener = [](QFile& file, QIODevice::OpenMode mode) { return file.open(mode); };
}

TLogFile& TLogFile::Instance()
{
    static TLogFile instance;
    return instance;
}

void TLogFile::DetectNoHomeDir()
{
    // Looks in the current folder, not the program's. The result is kept, so a later change of
    // folder has no effect on it until the next call.
    m_noHomeDir = QFileInfo::exists(QDir::current().filePath(kNoHomeDirMarker));
}

void TLogFile::SetFileOpener(FileOpener opener)
{
    // Calling an empty std::function would throw at the next write, so null brings back the normal
    // opener.
    if (!opener)
        opener = [](QFile& file, QIODevice::OpenMode mode) { return file.open(mode); };
    // Log calls the opener under the same mutex, so it cannot be replaced in the middle of a
    // write.
    std::lock_guard lock(m_writeMutex);
    m_opener = std::move(opener);
}

QString TLogFile::LevelName(TLogLevel level)
{
    switch (level) {
    case TLogLevel::Error:
        return QStringLiteral("Error");
    case TLogLevel::Warning:
        return QStringLiteral("Warning");
    case TLogLevel::Information:
        return QStringLiteral("Information");
    case TLogLevel::Debug:
        return QStringLiteral("Debug");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QString TLogFile::FormatLine(const QDateTime& when, TLogLevel level, const QString& message,
                             const QString& retrySuffix)
{
    // The level is padded to 11 characters, the length of "Information", so that the messages line
    // up: "Error" gets six blanks before the three-blank gap.
    return when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QStringLiteral("   ") +
           LevelName(level).leftJustified(11, QLatin1Char(' ')) + QStringLiteral("   ") + message +
           retrySuffix;
}

QString TLogFile::GetHomeDir()
{
    return HomeDirFor(TFileTools::GetAppDataDir(), ProgramFilePath());
}

QString TLogFile::HomeDirFor(const QString& appDataDir, const QString& programFilePath)
{
    if (!appDataDir.isEmpty() && !QFileInfo::exists(appDataDir))
        QDir().mkpath(appDataDir);
    // Tested after the attempt to create the folder, so a failed creation and a plain file of that
    // name end here too.
    if (appDataDir.isEmpty() || !QFileInfo(appDataDir).isDir())
        throw Exception(QStringLiteral("Homedir not detected or dir '%1' does not exist.").arg(appDataDir));

    const QFileInfo program(programFilePath);
    // Takes the name of the folder that holds the program: /opt/shop/app with the data folder
    // /home/u/data gives /home/u/data/shop.
    QString component = QFileInfo(program.absolutePath()).fileName();
    if (program.fileName().compare(QStringLiteral("haendlerlumaro.exe"), Qt::CaseInsensitive) == 0 &&
        component == QStringLiteral("bin"))
        component += QStringLiteral(".zqh");
    return QDir::cleanPath(appDataDir) + QLatin1Char('/') + component;
}

QString TLogFile::GetLogDir(bool forceRelative) const
{
    if (forceRelative || m_noHomeDir)
        return QDir::current().filePath(QStringLiteral("log"));
    return GetHomeDir() + QStringLiteral("/log");
}

QString TLogFile::GetLogFileName() const
{
    return GetLogFileName(QDate::currentDate());
}

QString TLogFile::GetLogFileName(const QDate& day) const
{
    // Year, month and day in this order make the files of one program sort by age, which the
    // clean-up in Initialize relies on.
    return GetLogDir() + QLatin1Char('/') + QFileInfo(ProgramFilePath()).completeBaseName() +
           day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

void TLogFile::Initialize()
{
    // An old log folder beside the program is removed, but never a folder of the same name that
    // happens to lie in whatever folder the program was started from.
    const QString relativeLog = GetLogDir(true);
    // Canonical paths resolve links, so the comparison holds whichever way the folder was reached.
    const bool inProgramFolder =
        QDir::current().canonicalPath() == QDir(QCoreApplication::applicationDirPath()).canonicalPath();
    if (!m_noHomeDir && inProgramFolder && QFileInfo(relativeLog).isDir())
        TFileTools::DeletePath(relativeLog);

    const QString dir = GetLogDir();
    QDir().mkpath(dir);

    QStringList names;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext())
        names << base.relativeFilePath(it.next());
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Stops at four names; with six files, the two that sort first go. A name leaves the list even
    // when its file cannot be removed, so the loop always ends.
    while (names.size() >= 5) {
        QFile::remove(base.filePath(names.takeFirst()));
    }
}

void TLogFile::Log(const QString& message, TLogLevel level)
{
    if (level == TLogLevel::Debug && !m_debugEnabled.load())
        return;

    std::lock_guard lock(m_writeMutex);
    int failures = 0;
    QString lastError;
    for (;;) {
        // Records how far the attempt got, for the final exception: 3 means that opening failed, 5
        // that writing or flushing failed.
        int step = 0;
        try {
            QDir().mkpath(GetLogDir());
            step = 1;
            const QString fileName = GetLogFileName();
            step = 2;
            QFile file(fileName);
            step = 3;
            if (!m_opener(file, QIODevice::WriteOnly | QIODevice::Append))
                throw Exception(file.errorString().isEmpty() ? QStringLiteral("Cannot open %1").arg(fileName)
                                                             : file.errorString());
            step = 4;
            QString suffix;
            if (failures > 0)
                suffix =
                    QStringLiteral(" - written after %1 retries (LastError %2)").arg(failures).arg(lastError);
            const QByteArray line =
                FormatLine(QDateTime::currentDateTime(), level, message, suffix).toUtf8() + "\r\n";
            step = 5;
            const qint64 written = file.write(line);
            const bool flushed = file.flush();
            file.close();
            // Writing may only fill a buffer, so a full disk can show up first in the flush; both
            // results count.
            if (written != line.size() || !flushed)
                throw Exception(file.errorString());
            step = 6;
            return;
        } catch (const std::exception& e) {
            ++failures;
            lastError = ExceptionMessage(e);
            // The third failure raises without another pause, so a lasting fault costs the caller
            // two pauses, 600 ms by default.
            if (failures >= 3)
                throw Exception(QStringLiteral("Logging failed (DebugStep %1): %2").arg(step).arg(lastError));
            std::this_thread::sleep_for(std::chrono::milliseconds(m_retryPauseMs));
        }
    }
}

} // namespace kvr
