#pragma once

// The process-wide daily log file.

#include <atomic>
#include <functional>
#include <mutex>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>

namespace kvr {

enum class TLogLevel
{
    Error = 0,
    Warning = 1,
    Information = 2,
    Debug = 3,
};

/// The daily log: one file per day in the home folder's "log" folder, named after the program file.
/// Every line is opened, appended and closed on its own, so any thread may log and any reader may look.
class TLogFile
{
public:
    /// Opens the file for one line; replaceable so that tests can make opening fail.
    using FileOpener = std::function<bool(QFile& file, QIODevice::OpenMode mode)>;

    static TLogFile& Instance();

    /// Start-up clean-up: removes an old log folder left in the program folder and keeps the newest
    /// four log files.
    void Initialize();

    /// Appends one line. Raises "Logging failed (DebugStep %d): %s" after three failed attempts.
    void Log(const QString& message, TLogLevel level);

    static QString LevelName(TLogLevel level);
    /// The log line without its end of line; `retrySuffix` is empty unless earlier attempts failed.
    static QString FormatLine(const QDateTime& when, TLogLevel level, const QString& message,
                              const QString& retrySuffix = {});

    QString GetLogDir(bool forceRelative = false) const;
    QString GetLogFileName() const;
    QString GetLogFileName(const QDate& day) const;

    /// The per-user home folder of the program (application-data folder + program folder's name).
    /// Raises "Homedir not detected or dir '%s' does not exist." when the data folder is missing.
    static QString GetHomeDir();
    /// The home-folder rule on given inputs.
    static QString HomeDirFor(const QString& appDataDir, const QString& programFilePath);

    bool NoHomeDir() const { return m_noHomeDir; }
    bool DebugEnabled() const { return m_debugEnabled.load(); }
    void SetDebugEnabled(bool enabled) { m_debugEnabled.store(enabled); }

    void SetFileOpener(FileOpener opener);
    /// Pause between attempts in milliseconds (300 unless a test shortens it).
    void SetRetryPause(int milliseconds) { m_retryPauseMs = milliseconds; }

    /// Re-reads the current folder's "nohomedir.txt" marker (done once when the log is created).
    void DetectNoHomeDir();

private:
    TLogFile();

    std::atomic<bool> m_debugEnabled{false};
    bool m_noHomeDir = false;
    int m_retryPauseMs = 300;
    FileOpener m_opener;
    std::mutex m_writeMutex;
};

} // namespace kvr
