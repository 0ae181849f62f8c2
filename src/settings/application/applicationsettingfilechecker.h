#pragma once

// Installs the settings archives that come with the program into the user's home folder.

#include <QString>
#include <QStringList>

#include "system/logfile.h"

namespace kvr {

/// Checks the settings files of the home folder against those beside the program (the current
/// folder) and installs what is missing or outdated: on the first start, after a changed "setup.txt",
/// and in place of a damaged archive. The user's own user.zip is never overwritten; a damaged one is
/// kept beside as "user.zip.defect" before a fresh one is installed.
class TApplicationSettingFileChecker
{
public:
    enum Result
    {
        /// Everything is present and installed.
        Ok = 0,
        /// Essential files are missing in the current folder.
        SourceIncomplete = 1,
        /// The installation into the home folder is incomplete.
        InstallationIncomplete = 2,
    };

    /// `sourceDir` empty means the current folder; `homeDir` empty means the program's home folder.
    explicit TApplicationSettingFileChecker(bool includeDealerFile, const QString& sourceDir = {},
                                            const QString& homeDir = {});

    /// Runs the check and the installation. Errors are raised wrapped in
    /// "TApplicationSettingFileChecker.Execute".
    int Execute();

    const QStringList& EssentialFiles() const { return m_essentialFiles; }
    const QStringList& KeepFiles() const { return m_keepFiles; }
    const QStringList& DownloadableFiles() const { return m_downloadableFiles; }
    const QStringList& OptionalFiles() const { return m_optionalFiles; }
    const QStringList& CreatedFiles() const { return m_createdFiles; }
    /// Every line the check logged, in order.
    const QStringList& Messages() const { return m_messages; }

    /// Opens the archive with the settings password and parses its XML entry; logs the failure and
    /// answers false when anything goes wrong.
    bool TestZipFile(const QString& path);
    /// The setup.txt of the current folder differs from the home folder's.
    bool IsSetupChanged() const;

private:
    void AddMessage(const QString& text, TLogLevel level);
    QString SourcePath(const QString& name) const;
    QString HomePath(const QString& name) const;
    static QString Join(const QString& folder, const QString& name);
    static bool IsFolderEntry(const QString& name);

    bool FindMissing(const QString& folder, const QStringList& list);
    void CopyFiles(const QString& source, const QString& target, bool overwrite, const QStringList& list);
    void RemoveFiles(const QString& folder, const QStringList& list);
    void RemoveTrashedFiles(const QString& folder, const QStringList& list, const QString& kind);
    void CopySetupFile();
    void ScheduleUpdate();

    QString m_sourceDir;
    QString m_homeDir;
    QStringList m_essentialFiles;
    QStringList m_keepFiles;
    QStringList m_downloadableFiles;
    QStringList m_optionalFiles;
    QStringList m_createdFiles;
    QStringList m_messages;
};

} // namespace kvr
