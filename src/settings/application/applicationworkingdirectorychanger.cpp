/*
 * Switches the user's working folder to another one, optionally moving its content, as a sequence
 * that can be undone until it is committed. Prepare takes copies of the old and new settings,
 * validates the target, creates it and plans the move; Copy, Switch and the caller's commit
 * follow, and Finish removes what is left of the old folder. An exception before Finish leads to
 * Revert, which restores the settings, rolls the copied files back and removes the folders created
 * on the way. The steps share the mover, the plugin list, the list of created folders and the
 * m_switched flag, so Prepare has to run first.
 */
#include "settings/application/applicationworkingdirectorychanger.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/desktop/drive.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationworkingdirectorycontentmover.h"
#include "settings/plugins/pluginconcreteusersettings.h"
#include "settings/plugins/plugininfocrawler.h"
#include "settings/user/usersettings.h"
#include "system/exception.h"
#include "system/filetools.h"
#include "system/logfile.h"

namespace kvr {

namespace {

const QString kClassName = QStringLiteral("TApplicationWorkingDirectoryChanger");

QString WithSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Compares with a trailing slash on both sides, so "/data/x2" is not inside "/data/x". A folder is
// not inside itself. The comparison is purely textual and case-sensitive.
bool IsInside(const QString& path, const QString& folder)
{
    return WithSlash(path).startsWith(WithSlash(folder)) && WithSlash(path) != WithSlash(folder);
}

void Log(const QString& text, TLogLevel level = TLogLevel::Information)
{
    TLogFile::Instance().Log(text, level);
}

/// Removes `folder` and the folders below it, bottom up, as far as they are empty; never a file.
void RemoveEmptyFolders(const QString& folder)
{
    QDirIterator subFolders(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    while (subFolders.hasNext()) {
        subFolders.next();
        // Links are not followed, which keeps the descent within the tree.
        if (!subFolders.fileInfo().isSymLink())
            RemoveEmptyFolders(subFolders.filePath());
    }
    // rmdir fails on a folder that still holds something, and that failure is ignored on purpose:
    // a single file keeps its folder and all the parents above it.
    QDir().rmdir(folder);
}

} // namespace

QString ChangeErrorName(TApplicationWorkingDirectoryChangeError error)
{
    switch (error) {
    case TApplicationWorkingDirectoryChangeError::ceNone:
        return QStringLiteral("ceNone");
    case TApplicationWorkingDirectoryChangeError::ceDirectoryNotChanged:
        return QStringLiteral("ceDirectoryNotChanged");
    case TApplicationWorkingDirectoryChangeError::ceCustomDirectoryWithSystemName:
        return QStringLiteral("ceCustomDirectoryWithSystemName");
    case TApplicationWorkingDirectoryChangeError::ceDirectoryUnderExisting:
        return QStringLiteral("ceDirectoryUnderExisting");
    case TApplicationWorkingDirectoryChangeError::ceDirectoryErrorCreating:
        return QStringLiteral("ceDirectoryErrorCreating");
    case TApplicationWorkingDirectoryChangeError::ceDirectorySourceNotExists:
        return QStringLiteral("ceDirectorySourceNotExists");
    case TApplicationWorkingDirectoryChangeError::ceNotEnoughSpace:
        return QStringLiteral("ceNotEnoughSpace");
    case TApplicationWorkingDirectoryChangeError::ceRemoveableDrive:
        return QStringLiteral("ceRemoveableDrive");
    }
    // Reached only by a value outside the enumeration; the log then shows its number.
    return QString::number(int(error));
}

// The user settings are kept by reference and must outlive this object. With an empty appDir,
// Validate uses the program's own folder and CollectPlugins the crawler's default.
TApplicationWorkingDirectoryChanger::TApplicationWorkingDirectoryChanger(TUserSettings& userSettings,
                                                                         QString appDir)
    : m_userSettings(userSettings), m_appDir(std::move(appDir))
{
}

TApplicationWorkingDirectoryChanger::~TApplicationWorkingDirectoryChanger() = default;

bool TApplicationWorkingDirectoryChanger::Execute(bool move, const TWorkingDirectoryUserSettings& newSettings,
                                                  const std::function<void()>& commit)
{
    if (!Prepare(move, newSettings))
        return false;
    // The content is copied before the settings point to the new folder, and commit runs last,
    // with the new settings already in place. If any of the three throws, Revert undoes the steps
    // taken so far before the error is passed on.
    try {
        Copy();
        Switch();
        if (commit)
            commit();
    } catch (...) {
        Revert();
        RethrowWrapped(kClassName + QStringLiteral(".Execute"));
    }
    // Stands outside the try block because Finish gives up the old content; from here on there is
    // no way back to the old folder.
    Finish();
    return true;
}

bool TApplicationWorkingDirectoryChanger::Prepare(bool move, const TWorkingDirectoryUserSettings& newSettings)
{
    return Guarded(kClassName + QStringLiteral(".Execute"), [&] {
        m_move = move;
        // A copy, because Switch changes the live settings while Finish and Revert still need the
        // old folder.
        m_current.Assign(m_userSettings.WorkingDirectory());
        m_new.Assign(newSettings);
        m_switched = false;
        m_mover.reset();
        Log(QStringLiteral("Changing directory from %1 to %2").arg(m_current.Pattern(), m_new.Pattern()));
        if (!Validate()) {
            Log(QStringLiteral("DirectoryChange result: %1").arg(ChangeErrorName(m_error)),
                TLogLevel::Warning);
            return false;
        }
        m_plugins.clear();
        CollectPlugins(m_plugins);
        if (m_move) {
            BuildMover();
            // Any result other than 0 counts as lack of space. Validate has already created the
            // target by now, so this refusal has to clean up as well.
            if (m_mover->Plan() != 0) {
                m_error = TApplicationWorkingDirectoryChangeError::ceNotEnoughSpace;
                Log(QStringLiteral("DirectoryChange result: %1").arg(ChangeErrorName(m_error)),
                    TLogLevel::Warning);
                m_mover.reset();
                // The list runs from the topmost folder down; going backwards removes each child
                // before its parent, as rmdir takes only empty folders.
                for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
                    QDir().rmdir(*it);
                return false;
            }
        }
        return true;
    });
}

// The first matching rule decides the error. On success the target folder exists, and
// m_createdFolders names the folders that were missing before.
bool TApplicationWorkingDirectoryChanger::Validate()
{
    using E = TApplicationWorkingDirectoryChangeError;
    m_error = E::ceNone;
    m_createdFolders.clear();
    const QString current = m_current.GetDirectory();
    const QString target = m_new.GetDirectory();
    const auto systemName = [&target](int kind) {
        return TWorkingDirectoryUserSettings(kind).GetDirectory().compare(target, Qt::CaseInsensitive) == 0;
    };
    // Has to come first: an unchanged path would also satisfy the prefix test below and be
    // reported under the wrong error.
    if (target == current) {
        m_error = E::ceDirectoryNotChanged;
    } else if (m_new.GetKind() == 3 && (systemName(0) || systemName(2))) {
        m_error = E::ceCustomDirectoryWithSystemName;
    } else if (m_move && !QFileInfo(current).isDir()) {
        m_error = E::ceDirectorySourceNotExists;
    } else if (target.startsWith(current)) {
        // A prefix, not any substring: "/data/" does not contain "/mnt/data/x/".
        m_error = E::ceDirectoryUnderExisting;
    } else {
        const TDrive targetDrive(target);
        const QString appDir = m_appDir.isEmpty() ? TApplicationSettings::GetAppDir() : m_appDir;
        // A removable target is accepted when the program runs from the same root, as with an
        // installation carried on a stick.
        if (targetDrive.RootPath() != TDrive(appDir).RootPath() && targetDrive.IsRemovable()) {
            m_error = E::ceRemoveableDrive;
        } else {
            // Notes the missing folders before mkpath creates them, topmost first. If only "/a"
            // exists, the target "/a/b/c" gives "/a/b", "/a/b/c". The inner break ends the walk at
            // a root that does not exist, since a root is its own parent.
            for (QString f = QDir::cleanPath(target); !f.isEmpty() && !QFileInfo::exists(f);
                 f = QFileInfo(f).absolutePath()) {
                m_createdFolders.prepend(f);
                if (f == QFileInfo(f).absolutePath())
                    break;
            }
            if (!QDir().mkpath(target)) {
                m_createdFolders.clear();
                m_error = E::ceDirectoryErrorCreating;
            }
        }
    }
    return m_error == E::ceNone;
}

void TApplicationWorkingDirectoryChanger::CollectPlugins(
    std::vector<TApplicationWorkingDirectoryChangePlugin>& list) const
{
    TPluginInfoCrawler crawler = m_appDir.isEmpty() ? TPluginInfoCrawler() : TPluginInfoCrawler(m_appDir);
    crawler.Crawl();
    const QString current = m_current.GetDirectory();
    // The pattern is used here, not the resolved directory, because UpdatePluginSettings stores
    // newFolder as the plugin's pattern.
    const QString newPattern =
        m_new.Pattern().isEmpty() ? TWorkingDirectoryUserSettings::HomeDirPattern() : m_new.Pattern();
    for (int i = 0; i < crawler.Count(); ++i) {
        const TPluginInfo& plugin = crawler.Item(i);
        TApplicationWorkingDirectoryChangePlugin entry;
        entry.id = plugin.Settings().Id;
        const QString relative = plugin.GetRelativeDirectory();
        // The old folder comes from the plugin's own setting, or else from its default place below
        // the working folder if that holds a "save" folder. Otherwise it stays empty: the plugin
        // has nothing to move, but Switch still gives it a setting for the new folder.
        if (const TPluginConcreteUserSettings* setting = m_userSettings.Plugins().FindPluginSetting(entry.id))
            entry.oldFolder = setting->WorkingDirectory.GetDirectory();
        else if (QFileInfo(current + relative + QStringLiteral("/save")).isDir())
            entry.oldFolder = WithSlash(current + relative);
        entry.newFolder = WithSlash(newPattern) + relative;
        list.push_back(entry);
    }
}

// Only registers pairs of source and target folders. Prepare plans with them, and Copy, Commit and
// Rollback later work on this same mover.
void TApplicationWorkingDirectoryChanger::BuildMover()
{
    m_mover = std::make_unique<TApplicationWorkingDirectoryContentMover>();
    if (m_freeSpace)
        m_mover->SetFreeSpaceQuery(m_freeSpace);
    const QString current = m_current.GetDirectory();
    if (QFileInfo(m_current.GetSaveDir()).isDir()) {
        Log(QStringLiteral("Prepare files for moving to %1").arg(m_new.GetSaveDir()));
        m_mover->AddDirectory(m_current.GetSaveDir(), m_new.GetSaveDir());
    }
    for (const TApplicationWorkingDirectoryChangePlugin& plugin : m_plugins) {
        if (plugin.oldFolder.isEmpty())
            continue;
        for (const QString& sub :
             {QStringLiteral("save"), QStringLiteral("vorlagen.prj"), QStringLiteral("vorlagen.usr")}) {
            const QString source = TWorkingDirectoryUserSettings::SolveDir(plugin.oldFolder, sub);
            if (!QFileInfo(source).isDir())
                continue;
            const QString target = TWorkingDirectoryUserSettings::SolveDir(plugin.newFolder, sub);
            Log(QStringLiteral("Prepares files for moving to %1").arg(target));
            // A plugin folder kept outside the working folder is only copied, never removed.
            m_mover->AddDirectory(source, target, IsInside(source, current));
        }
    }
}

void TApplicationWorkingDirectoryChanger::Copy()
{
    // Without a move there is no mover, and only the settings change.
    if (!m_mover)
        return;
    Guarded(kClassName + QStringLiteral(".MoveContent"), [this] {
        m_mover->SetOnProgress(m_onProgress);
        m_mover->SetCancel(m_cancel);
        m_mover->Copy();
    });
}

void TApplicationWorkingDirectoryChanger::Switch()
{
    m_previousPattern = m_userSettings.WorkingDirectory().Pattern();
    m_previousPluginPatterns.clear();
    m_createdPluginSettings.clear();
    // Records the state for Revert before anything changes: plugins with a setting get their old
    // pattern back, while those without one are listed so that their new setting is removed again.
    for (const TApplicationWorkingDirectoryChangePlugin& plugin : m_plugins) {
        if (const TPluginConcreteUserSettings* setting =
                m_userSettings.Plugins().FindPluginSetting(plugin.id))
            m_previousPluginPatterns.emplace_back(plugin.id, setting->WorkingDirectory.Pattern());
        else
            m_createdPluginSettings.push_back(plugin.id);
    }
    // Set before the first change, so that Revert also undoes a switch that failed halfway.
    m_switched = true;
    UpdatePluginSettings(m_plugins);
    m_userSettings.WorkingDirectory().SetPattern(m_new.Pattern());
}

void TApplicationWorkingDirectoryChanger::UpdatePluginSettings(
    const std::vector<TApplicationWorkingDirectoryChangePlugin>& list)
{
    TPluginsUserSettings& plugins = m_userSettings.Plugins();
    for (const TApplicationWorkingDirectoryChangePlugin& plugin : list) {
        TPluginConcreteUserSettings* setting = plugins.FindPluginSetting(plugin.id);
        // The settings take ownership of the new object; the reference returned by
        // AddPluginSetting is used from then on.
        if (setting == nullptr)
            setting = &plugins.AddPluginSetting(std::make_unique<TPluginConcreteUserSettings>(plugin.id));
        setting->WorkingDirectory.SetPattern(plugin.newFolder);
    }
}

void TApplicationWorkingDirectoryChanger::Revert()
{
    if (m_switched) {
        m_userSettings.WorkingDirectory().SetPattern(m_previousPattern);
        for (const auto& [id, pattern] : m_previousPluginPatterns)
            if (TPluginConcreteUserSettings* setting = m_userSettings.Plugins().FindPluginSetting(id))
                setting->WorkingDirectory.SetPattern(pattern);
        for (const QString& id : m_createdPluginSettings)
            m_userSettings.Plugins().RemovePluginSetting(id);
        m_switched = false;
    }
    // The copied files have to go first, because the folders below can be removed only once they
    // are empty.
    if (m_mover)
        m_mover->Rollback();
    // Copying may have created subfolders in the target, so each tree is cleared of empty folders,
    // where Prepare gets by with a plain rmdir.
    for (auto it = m_createdFolders.crbegin(); it != m_createdFolders.crend(); ++it)
        RemoveEmptyFolders(*it);
    Log(QStringLiteral("Changing directory reverted, %1 stays in use").arg(m_current.GetDirectory()),
        TLogLevel::Warning);
}

void TApplicationWorkingDirectoryChanger::Finish()
{
    Guarded(kClassName + QStringLiteral(".Execute"), [this] {
        // Without a move the old folder and its content stay untouched. With one the order
        // matters: RemoveOldDirectory counts the remaining files, so moved content and temporary
        // files must be gone by then.
        if (m_move) {
            if (m_mover)
                m_mover->Commit();
            RemoveDirectories();
            RemoveOldDirectory(m_current);
        }
        m_switched = false;
        Log(QStringLiteral("Changing directory completed"));
    });
}

void TApplicationWorkingDirectoryChanger::RemoveDirectories() const
{
    Guarded(kClassName + QStringLiteral(".RemoveDirectories"), [this] {
        Log(QStringLiteral("Deleting tempdirs"));
        const QString current = m_current.GetDirectory();
        QStringList folders{m_current.GetTempDir(), m_current.GetUpdateDir()};
        for (const TApplicationWorkingDirectoryChangePlugin& plugin : m_plugins)
            if (!plugin.oldFolder.isEmpty())
                folders << TWorkingDirectoryUserSettings::SolveDir(plugin.oldFolder, QStringLiteral("temp"));
        // Temp and update folders can lie elsewhere; only those strictly below the old working
        // folder are deleted, and never the working folder itself.
        for (const QString& folder : folders)
            if (IsInside(folder, current) && QFileInfo(folder).isDir())
                TFileTools::DeletePath(folder);
    });
}

void TApplicationWorkingDirectoryChanger::RemoveOldDirectory(
    const TWorkingDirectoryUserSettings& settings) const
{
    const QString folder = settings.GetDirectory();
    // Looks through the whole tree, hidden and system files included. One remaining file is enough
    // to keep everything, even the empty folders; the log then gives the count and the first path
    // relative to the folder, such as "1 Files remaining (eg. notes.txt)".
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << QDir(folder).relativeFilePath(it.filePath());
    }
    if (files.isEmpty()) {
        RemoveEmptyFolders(folder);
        Log(QStringLiteral("Original WorkingDir %1 removed").arg(folder));
    } else {
        Log(QStringLiteral("Original WorkingDir %1 not deleted. %2 Files remaining (eg. %3).")
                .arg(folder)
                .arg(files.size())
                .arg(files.first()));
    }
}

} // namespace kvr
