#pragma once

// Switches the program to another working folder, with or without its data.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "settings/user/workingdirectoryusersettings.h"

namespace kvr {

class TApplicationWorkingDirectoryContentMover;
class TUserSettings;

/// Why a change of the working folder was refused.
enum class TApplicationWorkingDirectoryChangeError
{
    ceNone = 0,
    ceDirectoryNotChanged = 1,
    ceCustomDirectoryWithSystemName = 2,
    ceDirectoryUnderExisting = 3,
    ceDirectoryErrorCreating = 4,
    ceDirectorySourceNotExists = 5,
    ceNotEnoughSpace = 6,
    ceRemoveableDrive = 7,
};

/// The value's name ("ceNotEnoughSpace"), as the log shows it.
QString ChangeErrorName(TApplicationWorkingDirectoryChangeError error);

/// A plugin whose data folder follows the working folder: its old data folder (resolved, with a
/// trailing "/", empty when it has no data to move) and its new one (a pattern).
struct TApplicationWorkingDirectoryChangePlugin
{
    QString id;
    QString oldFolder;
    QString newFolder;
};

/// Switches the user settings to a new working-folder pattern, moving the saved data there
/// ("Verschieben") or leaving it ("Wechseln"), and re-points every installed plugin's data folder.
///
/// A move never loses the old folder: Prepare validates and plans, Copy copies everything to the new
/// place (the only step that may run on a worker thread; it touches no settings), Switch points the
/// settings at the new folder, the caller saves them, and only then Finish removes the old copies.
/// Revert takes a copied or switched move back. Execute runs the steps in one go.
class TApplicationWorkingDirectoryChanger
{
public:
    using ProgressEvent = std::function<void(int percent)>;

    /// `userSettings` is switched; `appDir` is the program folder whose plugins are crawled (empty: the
    /// running program's).
    explicit TApplicationWorkingDirectoryChanger(TUserSettings& userSettings, QString appDir = QString());
    ~TApplicationWorkingDirectoryChanger();
    TApplicationWorkingDirectoryChanger(const TApplicationWorkingDirectoryChanger&) = delete;
    TApplicationWorkingDirectoryChanger& operator=(const TApplicationWorkingDirectoryChanger&) = delete;

    /// Called on the copying thread with the copy's percent.
    void SetOnProgress(ProgressEvent progress) { m_onProgress = std::move(progress); }
    /// Once set, the copy stops and is taken back (not owned).
    void SetCancel(const std::atomic<bool>* cancel) { m_cancel = cancel; }
    /// The free bytes of a folder's drive (tests).
    void SetFreeSpaceQuery(std::function<qint64(const QString&)> query) { m_freeSpace = std::move(query); }

    /// Prepare, Copy, Switch, `commit` (the caller's save; may be empty) and Finish. False with Error()
    /// set when refused; a failure (also of `commit`) or a cancel reverts everything and raises.
    bool Execute(bool move, const TWorkingDirectoryUserSettings& newSettings,
                 const std::function<void()>& commit = {});

    /// Logs the change, validates, collects the plugins and, when moving, plans the copy. False with
    /// Error() set when refused; nothing is copied or deleted then.
    bool Prepare(bool move, const TWorkingDirectoryUserSettings& newSettings);
    /// Copies the data (moving only). A failure or cancel takes the copy back and raises.
    void Copy();
    /// Points the plugins and the working folder of the user settings at the new place.
    void Switch();
    /// Undoes Switch (when done) and takes the copy back.
    void Revert();
    /// After the caller saved the switched settings: removes the old copies, the old temp and update
    /// folders and, when no file is left in it, the old working folder.
    void Finish();

    /// Sets Error(); true for ceNone. A successful validation leaves the new folder created.
    bool Validate();
    void CollectPlugins(std::vector<TApplicationWorkingDirectoryChangePlugin>& list) const;
    /// Deletes the old working folder's temp and update folders and the plugins' temp folders, each
    /// only when it lies inside the old working folder.
    void RemoveDirectories() const;
    /// Removes the old working folder when no file is left below it (only empty folders go).
    void RemoveOldDirectory(const TWorkingDirectoryUserSettings& settings) const;
    void UpdatePluginSettings(const std::vector<TApplicationWorkingDirectoryChangePlugin>& list);

    TApplicationWorkingDirectoryChangeError Error() const { return m_error; }
    const std::vector<TApplicationWorkingDirectoryChangePlugin>& Plugins() const { return m_plugins; }

private:
    void BuildMover();

    TUserSettings& m_userSettings;
    QString m_appDir;
    bool m_move = false;
    TWorkingDirectoryUserSettings m_current;
    TWorkingDirectoryUserSettings m_new;
    TApplicationWorkingDirectoryChangeError m_error = TApplicationWorkingDirectoryChangeError::ceNone;
    std::vector<TApplicationWorkingDirectoryChangePlugin> m_plugins;
    std::unique_ptr<TApplicationWorkingDirectoryContentMover> m_mover;
    ProgressEvent m_onProgress;
    const std::atomic<bool>* m_cancel = nullptr;
    std::function<qint64(const QString&)> m_freeSpace;
    /// The patterns Switch replaced, for Revert: the working folder's and each plugin's (empty id: a
    /// setting Switch created).
    bool m_switched = false;
    QString m_previousPattern;
    std::vector<std::pair<QString, QString>> m_previousPluginPatterns;
    std::vector<QString> m_createdPluginSettings;
    /// The folders Validate created for the new place (outermost first), removed again when empty.
    QStringList m_createdFolders;
};

} // namespace kvr
