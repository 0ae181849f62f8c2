#pragma once

// The working-folder part of the "Sonstige" page of the settings dialog.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include <QObject>
#include <QWidget>

#include "settings/application/applicationworkingdirectorychanger.h"
#include "settings/user/workingdirectoryusersettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace kvr {

class IUrlOpener;
class TDirectorySizeThread;
class TUserSettings;

/// Shows the working folder with its used and free space and moves ("Verschieben") or changes
/// ("Wechseln") it at once. A move copies on a worker thread with a progress bar and a cancel; the old
/// folder stays complete and in use until the new one is complete and the settings are saved.
class TFraConfigDirectories : public QWidget
{
    Q_OBJECT

public:
    /// `editedSettings` is the user settings the dialog edits; `liveSettings` is the program's own,
    /// which a move or change switches and saves at once (both may be the same object).
    TFraConfigDirectories(TUserSettings& editedSettings, TUserSettings& liveSettings,
                          QWidget* parent = nullptr);
    /// Stops a running measurement and waits for it; a running move is cancelled and taken back.
    ~TFraConfigDirectories() override;

    /// An order with at least one position is open: the folder cannot be moved or changed.
    void SetOrderOpen(bool open) { m_orderOpen = open; }
    bool OrderOpen() const { return m_orderOpen; }

    /// Takes the stored working folder into the controls.
    void LoadSettings();
    /// Writes the working folder in force (and the plugin folders a move re-pointed) into the edited
    /// settings, so that the dialog's save keeps what a move or change did.
    void SaveSettings();
    /// Measures the stored working folder on a worker thread; "Benötigt" shows the result when done.
    void Measure();
    /// Run by the dialog's OK: a folder typed but neither moved nor changed asks Cancel or Ignore.
    /// False (Cancel): the dialog stays open.
    bool CheckPendingChange();

    /// "Verschieben" (`move`) or "Wechseln". A move returns while it copies; ChangeEnded follows.
    void ChangeDirectory(bool move);
    /// Ends a running move; the old folder stays in use.
    void CancelMove();
    bool MoveRunning() const { return m_moveThread != nullptr; }

    /// The program folder whose plugins follow the working folder (tests); empty: the running program's.
    void SetAppDir(const QString& appDir) { m_appDir = appDir; }
    /// Where "Öffnen" hands the folder (tests); by default the desktop.
    void SetUrlOpener(IUrlOpener* opener) { m_urlOpener = opener; }
    /// The free bytes of a folder's drive, for the move's space check (tests).
    void SetFreeSpaceQuery(std::function<qint64(const QString&)> query) { m_freeSpace = std::move(query); }

    /// The warning for a refused change.
    static QString ChangeErrorText(TApplicationWorkingDirectoryChangeError error);

    /// "<n> MB" or, above 1024 MB, "<n> GB"; -1 bytes shows "0 MB".
    static QString FormatSize(qint64 bytes);

    QComboBox* Kind() const { return m_cbxTyp; }
    QLineEdit* Directory() const { return m_edtDirectory; }
    QPushButton* MoveButton() const { return m_btnMove; }
    QPushButton* ChangeButton() const { return m_btnChange; }
    QPushButton* OpenButton() const { return m_btnDirectoryOpen; }
    QPushButton* SearchButton() const { return m_btnDirectorySearch; }
    QPushButton* CancelButton() const { return m_btnCancelCopy; }
    QLabel* MemoryUsed() const { return m_lblMemoryUsed; }
    QLabel* MemoryFree() const { return m_lblMemoryFree; }
    QLabel* CopyLabel() const { return m_lblFileCopyProgress; }
    QProgressBar* CopyProgress() const { return m_pbFileCopy; }
    const TWorkingDirectoryUserSettings& EditedDirectory() const { return m_directory; }

Q_SIGNALS:
    /// A move or change succeeded and the settings file was saved.
    void DirectoryChanged();
    /// A move or change ended, successful or not.
    void ChangeEnded();
    /// A measurement ended (its result is shown).
    void MeasureFinished();

private:
    void KindChosen(int index);
    void DirectoryEdited(const QString& text);
    void UpdateFreeSpace();
    void UpdateEnabling();
    void OpenDirectory();
    void SearchDirectory();
    void MeasureDone(TDirectorySizeThread* thread);
    void StopMeasure();
    void ShowCopyProgress(int percent);
    void CopyDone();
    /// Switches and saves the settings, then removes the old copies.
    void CompleteChange();
    void EndChange();
    void ReportChangeError(const std::exception& e);
    void CopyLiveDirectoryToEdited();

    TUserSettings& m_editedSettings;
    TUserSettings& m_liveSettings;
    TWorkingDirectoryUserSettings m_directory;
    bool m_orderOpen = false;
    bool m_filling = false;
    QString m_appDir;
    IUrlOpener* m_urlOpener = nullptr;
    std::function<qint64(const QString&)> m_freeSpace;
    std::unique_ptr<TDirectorySizeThread> m_sizeThread;
    std::unique_ptr<TApplicationWorkingDirectoryChanger> m_changer;
    std::unique_ptr<QThread> m_moveThread;
    std::exception_ptr m_moveError;
    std::atomic<bool> m_cancelMove{false};

    QComboBox* m_cbxTyp = nullptr;
    QLineEdit* m_edtDirectory = nullptr;
    QPushButton* m_btnMove = nullptr;
    QPushButton* m_btnChange = nullptr;
    QPushButton* m_btnDirectoryOpen = nullptr;
    QPushButton* m_btnDirectorySearch = nullptr;
    QLabel* m_lblMemoryUsed = nullptr;
    QLabel* m_lblMemoryFree = nullptr;
    QLabel* m_lblFileCopyProgress = nullptr;
    QProgressBar* m_pbFileCopy = nullptr;
    QPushButton* m_btnCancelCopy = nullptr;
};

} // namespace kvr
