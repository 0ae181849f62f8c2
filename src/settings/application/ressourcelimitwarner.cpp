/*
 * Checks whether the temp folder's drive has enough space for an action and warns the user if not.
 * Execute measures the free megabytes, works out the need, and lets ShouldWarn hold back repeated
 * warnings by means of the last one kept in the store. Drive, drive name and clock are reached
 * through replaceable functions, and the store through an interface, so the decision itself
 * depends on no real disk or time.
 */
#include "settings/application/ressourcelimitwarner.h"

#include <cmath>

#include "platform/desktop/drive.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

QDateTime TUserSettingsWarningStore::LastWarning() const
{
    return m_settings.RessourceLimitWarning().LastWarning;
}

qint64 TUserSettingsWarningStore::DiscspaceRequired() const
{
    return m_settings.RessourceLimitWarning().DiscspaceRequired;
}

void TUserSettingsWarningStore::RememberWarning(const QDateTime& when, qint64 required)
{
    m_settings.RessourceLimitWarning().LastWarning = when;
    m_settings.RessourceLimitWarning().DiscspaceRequired = required;
    m_settings.Save();
}

// The queries start out with the real drive and the system clock; the setters replace them.
TRessourceLimitWarner::TRessourceLimitWarner(IRessourceLimitWarningStore& store, QString tempDir)
    : m_store(store), m_tempDir(std::move(tempDir)),
      m_freeSpace([](const QString& path) { return TDrive(path).GetFreeSpace(); }),
      m_driveName([](const QString& path) { return TDrive(path).RootPath(); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

QString TRessourceLimitWarner::TypeName(TRessourceWarningType type)
{
    switch (type) {
    case TRessourceWarningType::wtStartup:
        return QStringLiteral("wtStartup");
    case TRessourceWarningType::wtAddFiles:
        return QStringLiteral("wtAddFiles");
    }
    // Reached only by a number outside the enum, which then appears as its digits in logs and
    // errors.
    return QString::number(static_cast<int>(type));
}

qint64 TRessourceLimitWarner::CalcRequiredSpaceInMB(TRessourceWarningType type,
                                                    const QVariantList& parameters)
{
    return Guarded(
        QStringLiteral("TRessourceLimitWarner.CalcRequiredSpaceInMB(AType %1)").arg(static_cast<int>(type)),
        [&]() -> qint64 {
            switch (type) {
            case TRessourceWarningType::wtStartup:
                return 1000;
            case TRessourceWarningType::wtAddFiles: {
                if (parameters.isEmpty())
                    throw Exception(QStringLiteral("Missing file size for %1").arg(TypeName(type)));
                // 1.2 times a whole number never ends in a half, so rounding up from .5 is exact.
                const qint64 megabytes = parameters.first().toLongLong();
                // Counts in tenths of a megabyte to stay in whole numbers: 3 MB give 36 tenths,
                // and (36 + 5) / 10 is 4; 5 MB give 60 and thus 6. Division cuts towards zero, so
                // a negative value is rounded by its amount and negated afterwards.
                const qint64 tenths = megabytes * 12;
                return tenths >= 0 ? (tenths + 5) / 10 : -((-tenths + 5) / 10);
            }
            }
            // Every named type returns or raises above, so this catches only values outside the
            // enum.
            throw Exception(
                QStringLiteral("Nothing known about RessourceWarning enum %1").arg(TypeName(type)));
        });
}

qint64 TRessourceLimitWarner::GetFreeSpaceMB(const QString& path) const
{
    // Rounds to the nearest whole megabyte of 1024 * 1024 bytes, so 999.6 MB count as 1000 and
    // satisfy the need at start.
    return static_cast<qint64>(std::nearbyint(static_cast<double>(m_freeSpace(path)) / 1024.0 / 1024.0));
}

QString TRessourceLimitWarner::BuildMessage(TRessourceWarningType type, const QString& path, qint64 available,
                                            qint64 required) const
{
    QString text = QStringLiteral("Der verfügbare Festplattenplatz (Laufwerk %1) wird knapp.\r\n"
                                  "Es sind nur noch %2 MB verfügbar.\r\n")
                       .arg(m_driveName(path))
                       .arg(available);
    if (type == TRessourceWarningType::wtStartup)
        text +=
            QStringLiteral("Beim Start der Anwendung sollten zumindest %1 MB verfügbar sein.").arg(required);
    else
        text +=
            QStringLiteral("Für das Einfügen der Dateien sind zumindest %1 MB erforderlich.").arg(required);
    return text;
}

bool TRessourceLimitWarner::ShouldWarn(qint64 required) const
{
    const QDateTime last = m_store.LastWarning();
    // The limit is the calendar day, not 24 hours: a warning at 23:50 does not hold back one at
    // 00:10.
    const QDateTime midnight(m_clock().date(), QTime(0, 0));
    if (!last.isValid() || last < midnight)
        return true;
    // On the same day the need must be more than twice the one last warned about: after 1000 MB,
    // 2000 stays quiet and 2001 warns. That warning becomes the new measure, so the next needs
    // more than 4002.
    return required > 2 * m_store.DiscspaceRequired();
}

void TRessourceLimitWarner::RememberWarning(qint64 required)
{
    m_store.RememberWarning(m_clock(), required);
}

bool TRessourceLimitWarner::Execute(TRessourceWarningType type, const QVariantList& parameters)
{
    return Guarded(QStringLiteral("TRessourceLimitWarner.Execute"), [&] {
        const QString path = m_tempDir;
        const qint64 available = GetFreeSpaceMB(path);
        const qint64 required = CalcRequiredSpaceInMB(type, parameters);
        TLogFile::Instance().Log(QStringLiteral("Discspace %1 avail, %2 assumed for action %3")
                                     .arg(available)
                                     .arg(required)
                                     .arg(TypeName(type)),
                                 TLogLevel::Information);
        if (available < required && ShouldWarn(required)) {
            const QString message = BuildMessage(type, path, available, required);
            TLogFile::Instance().Log(QStringLiteral("RessourceLimitWarner: ") + message, TLogLevel::Warning);
            ShowWarning(message);
            // Stored only after the warning was shown; if showing it raises, the next call may
            // warn again.
            RememberWarning(required);
            return false;
        }
        // True also covers a shortage that was already warned about, so it does not prove that
        // there is enough space.
        return true;
    });
}

} // namespace kvr
