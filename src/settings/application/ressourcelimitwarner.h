#pragma once

// Warns when the disk of the temp folder runs short of space for an action.

#include <functional>

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace kvr {

enum class TRessourceWarningType
{
    wtStartup = 0,
    wtAddFiles = 1,
};

/// Where the warner keeps its last warning: the user settings' resource-limit part, saved at once.
class IRessourceLimitWarningStore
{
public:
    virtual ~IRessourceLimitWarningStore() = default;
    /// The moment of the last warning; invalid or the zero date when there was none.
    virtual QDateTime LastWarning() const = 0;
    /// The megabytes required at the last warning.
    virtual qint64 DiscspaceRequired() const = 0;
    /// Records a warning and saves it.
    virtual void RememberWarning(const QDateTime& when, qint64 required) = 0;
};

class TUserSettings;

/// The warning part of the user settings; a warning saves the user settings file at once.
class TUserSettingsWarningStore : public IRessourceLimitWarningStore
{
public:
    explicit TUserSettingsWarningStore(TUserSettings& settings) : m_settings(settings) {}
    QDateTime LastWarning() const override;
    qint64 DiscspaceRequired() const override;
    void RememberWarning(const QDateTime& when, qint64 required) override;

private:
    TUserSettings& m_settings;
};

/// Compares the free space of the temp folder's drive with what an action needs and, when it is
/// short, warns the user: at most once a day, unless the need has more than doubled since.
class TRessourceLimitWarner
{
public:
    /// Free bytes available to the user on the drive of a path.
    using FreeSpaceQuery = std::function<qint64(const QString& path)>;
    /// The drive of a path as the message names it.
    using DriveNameQuery = std::function<QString(const QString& path)>;
    using Clock = std::function<QDateTime()>;

    TRessourceLimitWarner(IRessourceLimitWarningStore& store, QString tempDir);

    void SetFreeSpaceQuery(FreeSpaceQuery query) { m_freeSpace = std::move(query); }
    void SetDriveNameQuery(DriveNameQuery query) { m_driveName = std::move(query); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    /// False after it has warned, else true. `parameters`: none for wtStartup; for wtAddFiles the
    /// size of the files in whole megabytes.
    bool Execute(TRessourceWarningType type, const QVariantList& parameters = {});

    static QString TypeName(TRessourceWarningType type);
    /// 1000 MB at start; 1.2 times the files' size when adding files.
    static qint64 CalcRequiredSpaceInMB(TRessourceWarningType type, const QVariantList& parameters);
    qint64 GetFreeSpaceMB(const QString& path) const;
    QString BuildMessage(TRessourceWarningType type, const QString& path, qint64 available,
                         qint64 required) const;
    bool ShouldWarn(qint64 required) const;
    void RememberWarning(qint64 required);

private:
    IRessourceLimitWarningStore& m_store;
    QString m_tempDir;
    FreeSpaceQuery m_freeSpace;
    DriveNameQuery m_driveName;
    Clock m_clock;
};

} // namespace kvr
