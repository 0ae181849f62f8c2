#pragma once

// The question whether to fetch the program's new version, and its download.

#include <memory>

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace kvr {

class ISetupLauncher;
class TProgramSetupDownload;

/// Says that an update of the program is required or available, downloads the setup on a worker
/// with progress and cancel, checks the lab's signature and starts it with "/update".
class TFrmUpdateDlg : public QDialog
{
    Q_OBJECT

public:
    enum class Result
    {
        No,
        Yes,
    };

    /// `launcher` starts the verified setup; null means the desktop's detached start.
    explicit TFrmUpdateDlg(QWidget* parent = nullptr, ISetupLauncher* launcher = nullptr);
    ~TFrmUpdateDlg() override;

    /// Prepares the dialog for a required or optional update and shows it modally. Yes: the setup
    /// was downloaded and started (the caller ends the program); No: declined.
    Result ShowUpdate(bool required);
    /// The texts and panels of ShowUpdate, without showing.
    void Prepare(bool required);
    /// The release information shown for an optional update.
    void SetReleaseInformation(const QString& text);

    /// Starts the download (the button "Jetzt herunterladen").
    void StartDownload();
    bool IsDownloading() const { return m_thread != nullptr; }
    QString StatusText() const;

    /// The program ends as soon as it can: a new setup has taken over.
    static void RequestProgramEnd();
    static bool ProgramEndRequested();

    void reject() override;

private:
    void DownloadFinished();
    void Decline();
    void CancelDownload();
    void Progress(qint64 done, qint64 total);
    void ShowDownloadPanel(bool downloading);

    bool m_required = false;
    bool m_cancelled = false;
    QString m_error;
    std::unique_ptr<ISetupLauncher> m_ownLauncher;
    ISetupLauncher* m_launcher;
    std::unique_ptr<TProgramSetupDownload> m_download;
    QThread* m_thread = nullptr;
    QWidget* m_pnlError;
    QWidget* m_pnlInfo;
    QLabel* m_lblErrorMessage;
    QLabel* m_lblReleaseInformationOptional;
    QLabel* m_lblReleaseInformationOptional2;
    QWidget* m_pnlDialog;
    QWidget* m_pnlDownload;
    QProgressBar* m_pbDownload;
    QLabel* m_lblStatus;
    QPushButton* m_btnDownloadStart;
    QPushButton* m_btnDownloadNo;
    QPushButton* m_btnCancel;
};

} // namespace kvr
