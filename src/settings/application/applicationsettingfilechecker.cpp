/*
 * Compares the settings files in the home folder with those in the source folder and installs what
 * is missing or changed. Execute first deletes or renames damaged archives, so that the presence
 * checks after it see them as missing and the copying replaces them. Essential, optional and
 * downloadable entries follow in that order, and the later groups run only if the essential ones
 * are complete. setup.txt is compared early but copied near the end, so an installation that
 * breaks off leaves the difference in place and the next run tries again.
 */
#include "settings/application/applicationsettingfilechecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "settings/core/settings.h"
#include "settings/core/settingsarchive.h"
#include "system/exception.h"
#include "system/filelist.h"
#include "system/filetools.h"

namespace kvr {

namespace {

const QString kSetupFile = QStringLiteral("setup.txt");

// Gives lines that compare equal whatever the line ends: "a\r\nb\r\n" and "a\nb" both become a, b.
// An unreadable file gives an empty list, just like an empty one.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromLocal8Bit(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TApplicationSettingFileChecker::TApplicationSettingFileChecker(bool includeDealerFile,
                                                               const QString& sourceDir,
                                                               const QString& homeDir)
    : m_sourceDir(sourceDir), m_homeDir(homeDir.isEmpty() ? TLogFile::GetHomeDir() : homeDir)
{
    m_essentialFiles << QStringLiteral("system.zip") << QStringLiteral("user.zip")
                     << QStringLiteral("version.zip");
    // user.zip is also essential: it is installed when missing, but an existing one is neither
    // overwritten nor deleted when damaged, only renamed.
    m_keepFiles << QStringLiteral("user.zip");
    if (includeDealerFile)
        m_downloadableFiles << QStringLiteral("dealer.zip");
    m_downloadableFiles << QStringLiteral("artikelstamm.zip");
    // Listed only if the source has the folder; otherwise FindMissing would report it on each run
    // and start a copy with nothing to copy.
    if (QFileInfo(SourcePath(QStringLiteral("directsmile"))).isDir())
        m_optionalFiles << QStringLiteral("directsmile");
    // Execute tests this archive for damage but does not install it from the source.
    m_createdFiles << QStringLiteral("update.zip");
}

// An empty folder yields the bare name, which the file functions resolve against the current
// folder. This is how an empty source folder comes to mean the current one.
QString TApplicationSettingFileChecker::Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

QString TApplicationSettingFileChecker::SourcePath(const QString& name) const
{
    return Join(m_sourceDir, name);
}

QString TApplicationSettingFileChecker::HomePath(const QString& name) const
{
    return Join(m_homeDir, name);
}

// Decides by the name alone, so it also works for entries that do not exist yet: "directsmile" is
// a folder, "user.zip" a file. A file without a suffix must not be put into the lists, as it would
// be treated as a folder.
bool TApplicationSettingFileChecker::IsFolderEntry(const QString& name)
{
    return QFileInfo(name).suffix().isEmpty();
}

void TApplicationSettingFileChecker::AddMessage(const QString& text, TLogLevel level)
{
    TLogFile::Instance().Log(text, level);
    m_messages << text;
}

int TApplicationSettingFileChecker::Execute()
{
    return Guarded(QStringLiteral("TApplicationSettingFileChecker.Execute"), [&] {
        AddMessage(QStringLiteral("Current dir '") + QDir::currentPath() + QLatin1Char('\''),
                   TLogLevel::Debug);
        const bool sourceMissing = FindMissing(m_sourceDir, m_essentialFiles);
        // Damaged essential archives are touched only when the source can replace the whole set;
        // otherwise the home folder would lose files with no substitute at hand.
        if (!sourceMissing)
            RemoveTrashedFiles(m_homeDir, m_essentialFiles, QStringLiteral("essential"));
        RemoveTrashedFiles(m_homeDir, m_optionalFiles, QStringLiteral("optional"));
        RemoveTrashedFiles(m_homeDir, m_downloadableFiles, QStringLiteral("downloadable"));
        RemoveTrashedFiles(m_homeDir, m_createdFiles, QStringLiteral("created"));

        // Must be read before any copying, because CopySetupFile makes the two files equal.
        const bool setupChanged = IsSetupChanged();
        int result = sourceMissing ? SourceIncomplete : Ok;
        bool installed = false;

        if (!sourceMissing && (FindMissing(m_homeDir, m_essentialFiles) || setupChanged)) {
            AddMessage(QStringLiteral("Installing system config and distribution files"),
                       TLogLevel::Information);
            CopyFiles(m_sourceDir, m_homeDir, setupChanged, m_essentialFiles);
            installed = true;
            // Checks again after copying, so the result reflects what is really in the home
            // folder. An incomplete set also stops the optional and downloadable steps.
            if (FindMissing(m_homeDir, m_essentialFiles))
                result = InstallationIncomplete;
        }
        if (result == Ok && (FindMissing(m_homeDir, m_optionalFiles) || setupChanged)) {
            AddMessage(QStringLiteral("Installing optional files"), TLogLevel::Information);
            CopyFiles(m_sourceDir, m_homeDir, setupChanged, m_optionalFiles);
        }
        if (result == Ok && (setupChanged || installed)) {
            // One missing source file is enough to remove the whole group from the home folder:
            // with artikelstamm.zip present but dealer.zip listed and absent, both home copies go.
            // Otherwise existing copies are replaced only if setup.txt changed.
            if (FindMissing(m_sourceDir, m_downloadableFiles)) {
                AddMessage(QStringLiteral("Removing dealer and article files"), TLogLevel::Information);
                RemoveFiles(m_homeDir, m_downloadableFiles);
            } else {
                AddMessage(QStringLiteral("Installing dealer and article files"), TLogLevel::Information);
                CopyFiles(m_sourceDir, m_homeDir, setupChanged, m_downloadableFiles);
            }
        }
        if (result == Ok && installed) {
            CopySetupFile();
            ScheduleUpdate();
        }
        return result;
    });
}

// Goes through the whole list instead of stopping at the first gap, so that the log names each
// missing entry; the folder line is written once, before the first of them. A file where a folder
// is expected, or the reverse, counts as missing.
bool TApplicationSettingFileChecker::FindMissing(const QString& folder, const QStringList& list)
{
    bool missing = false;
    for (const QString& name : list) {
        const QString path = Join(folder, name);
        const bool folderEntry = IsFolderEntry(name);
        const bool present = folderEntry ? QFileInfo(path).isDir() : QFileInfo(path).isFile();
        if (present)
            continue;
        if (!missing)
            AddMessage(QStringLiteral("Checking directory '") + folder + QLatin1Char('\''), TLogLevel::Debug);
        missing = true;
        AddMessage((folderEntry ? QStringLiteral("Directory '%1' is missing")
                                : QStringLiteral("File '%1' is missing"))
                       .arg(QFileInfo(path).absoluteFilePath()),
                   TLogLevel::Debug);
    }
    return missing;
}

void TApplicationSettingFileChecker::CopyFiles(const QString& source, const QString& target, bool overwrite,
                                               const QStringList& list)
{
    TFileTools::ForceDirectory(target);
    for (const QString& name : list) {
        const QString from = Join(source, name);
        const QString to = Join(target, name);
        if (!IsFolderEntry(name)) {
            const bool exists = QFileInfo::exists(to);
            // With overwrite set, system.zip is replaced while an existing user.zip stays. Without
            // it, only absent files are copied.
            if (exists && (!overwrite || m_keepFiles.contains(name, Qt::CaseInsensitive)))
                continue;
            TFileTools::CopyFile(from, to, false);
            continue;
        }
        if (QFileInfo::exists(to)) {
            if (!overwrite)
                continue;
            // The old folder goes first, so files that the source no longer contains do not linger
            // among the new ones.
            TFileTools::DeletePath(to);
        }
        TFileTools::ForceDirectory(to);
        const TFileList files(from, TFileList::Kind::Files, true);
        for (const QString& relative : files) {
            const QString copy = Join(to, relative);
            // The relative name may contain subfolders, and the parent has to exist before the
            // copy.
            TFileTools::ForceDirectory(QFileInfo(copy).absolutePath());
            TFileTools::CopyFile(Join(from, relative), copy, false);
        }
    }
}

void TApplicationSettingFileChecker::RemoveFiles(const QString& folder, const QStringList& list)
{
    for (const QString& name : list) {
        const QString path = Join(folder, name);
        if (QFileInfo::exists(path))
            TFileTools::DeletePath(path);
    }
}

void TApplicationSettingFileChecker::RemoveTrashedFiles(const QString& folder, const QStringList& list,
                                                        const QString& kind)
{
    Guarded(QStringLiteral("TApplicationSettingFileChecker.RemoveTrashedFiles"), [&] {
        AddMessage(QStringLiteral("Checking for trashed %1 zip files to be removed").arg(kind),
                   TLogLevel::Debug);
        for (const QString& name : list) {
            const QString path = Join(folder, name);
            // The archive test comes last in the condition, so an absent file is not logged as a
            // defect one; FindMissing deals with it later.
            if (IsFolderEntry(name) || !QFileInfo(path).isFile() || TestZipFile(path))
                continue;
            if (m_keepFiles.contains(name, Qt::CaseInsensitive)) {
                // The customer's own data: kept for the support instead of being lost with the fresh copy.
                const QString kept = path + QStringLiteral(".defect");
                AddMessage(QStringLiteral("Keeping defect zip file after check %1 as %2").arg(path, kept),
                           TLogLevel::Warning);
                // QFile::rename does not replace an existing target, so an earlier kept copy has
                // to go first. Only the latest damaged archive survives.
                if (QFileInfo::exists(kept))
                    TFileTools::DeletePath(kept);
                // Throwing here ends Execute before anything is installed, since the damaged file
                // would still be in place and would pass the later presence check.
                if (!QFile::rename(path, kept))
                    throw Exception(QStringLiteral("Zip file %1 could not be renamed to %2").arg(path, kept));
                continue;
            }
            AddMessage(QStringLiteral("Deleting defect zip file after check ") + path, TLogLevel::Warning);
            TFileTools::DeletePath(path);
        }
    });
}

bool TApplicationSettingFileChecker::TestZipFile(const QString& path)
{
    // Records how far the test got, for the log: 0 means the entry name could not be determined, 1
    // that reading the entry failed, 3 that parsing its XML failed.
    int step = 0;
    try {
        const QString entry = TSettingsArchive::EntryNameFor(path);
        step = 1;
        const QByteArray bytes =
            TSettingsArchive::ReadEntry(path, entry, TSettings::GetSettingsZipPassword());
        step = 2;
        QDomDocument document;
        step = 3;
        document = TSettings::ParseXml(bytes);
        step = 4;
        return true;
    } catch (const std::exception& e) {
        AddMessage(QStringLiteral("Error in zip file %1 @Debugfortschritt: %2").arg(path).arg(step),
                   TLogLevel::Error);
        AddMessage(ExceptionMessage(e), TLogLevel::Error);
        return false;
    }
}

// Without a setup.txt in the source nothing counts as changed. If the source has one with at least
// one line and the home folder has none, the lists differ and a full installation follows.
bool TApplicationSettingFileChecker::IsSetupChanged() const
{
    const QString source = SourcePath(kSetupFile);
    if (!QFileInfo(source).isFile())
        return false;
    return ReadLines(source) != ReadLines(HomePath(kSetupFile));
}

void TApplicationSettingFileChecker::CopySetupFile()
{
    const QString source = SourcePath(kSetupFile);
    if (QFileInfo(source).isFile())
        TFileTools::CopyFile(source, HomePath(kSetupFile), false);
}

// Takes effect through deletion alone: update.zip disappears from the home folder, and no step of
// Execute puts it back.
void TApplicationSettingFileChecker::ScheduleUpdate()
{
    const QString update = HomePath(QStringLiteral("update.zip"));
    if (QFileInfo::exists(update)) {
        AddMessage(QStringLiteral("Scheduling update"), TLogLevel::Information);
        TFileTools::DeletePath(update);
    }
}

} // namespace kvr
