#pragma once

// The dialog that offers a newer version of a plugin and installs it.

#include <exception>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include "business/plugins/pluginupdater.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace kvr {

class TPluginInfo;

/// "Assistent - Neue Version verfügbar": asks the lab's plugin service for a newer version of one
/// plugin, shows it with its importance, downloads the signed installer on a worker thread (with
/// progress and cancel), checks its signature against the lab's key and installs it into the plugins
/// folder, or saves the checked archive for the customer. Nothing unchecked is ever unpacked or offered.
class TFrmPluginUpdateDlg : public QDialog
{
public:
    /// What ShowForPlugin answers.
    enum TAnswer
    {
        NothingToOffer = 0,
        Saved = 1,
        Installed = 6,
        Cancelled = 7,
    };

    /// Where the dialog reads and writes.
    struct TEnvironment
    {
        TPluginServiceRequest request;
        std::unique_ptr<IHttpClient> client;
        /// The working folder's update folder.
        QString updateDir;
        /// The program folder's plugins folder.
        QString pluginsDir;
        /// The lab's raw Ed25519 key; empty refuses every download.
        QByteArray publicKey;
        /// The lab's currVersion and minBuild of the plugin's id.
        QString currVersion;
        QString minBuild;
        /// Asks for the file to save the installer as; empty when the customer cancelled.
        std::function<QString(QWidget* parent, const QString& proposal)> chooseTarget;

        /// The running program's values for `plugin`.
        static TEnvironment FromApplication(const TPluginInfo& plugin);
    };

    TFrmPluginUpdateDlg(QWidget* parent, TPluginInfo& plugin, TEnvironment environment);
    ~TFrmPluginUpdateDlg() override;

    /// NothingToOffer when neither a newer version nor an expired build is found, else the dialog's
    /// answer: Installed, Saved or Cancelled.
    int ShowForPlugin();
    /// The first half of ShowForPlugin: checks and fills the dialog; false when there is nothing to offer.
    bool Prepare();

    /// Asks the service; check errors offer a retry. False when nothing newer was found.
    bool CheckForUpdate(QString* releaseInformation, int* level);
    /// The build is below the lab's minimum build (then the level is 0).
    bool IsBuildExpired(int* level) const;
    void ShowUpdateInfo(const QString& releaseInformation, int level);
    /// "Download starten": downloads on a worker; the rest follows when it is done.
    void StartDownload();
    /// "&Abbrechen" of the download panel.
    void CancelDownload();
    /// Installs the checked archive; false (after telling the customer) when it failed.
    bool RunInstaller();
    /// "Manuell durchführen": saves the checked archive where the customer says.
    void UpdateManually();

    bool IsDownloading() const { return m_watcher.isRunning(); }
    QString SignedFile() const;
    QString CheckedFile() const;

    QLabel& NameLabel() const { return *m_name; }
    QLabel& SeverityLabel() const { return *m_severity; }
    QLabel& StatusLabel() const { return *m_status; }
    QPushButton& DownloadButton() const { return *m_download; }
    QPushButton& ManualButton() const { return *m_manual; }
    QWidget& DialogPanel() const { return *m_dialogPanel; }
    QWidget& DownloadPanel() const { return *m_downloadPanel; }

private:
    void Progress(qint64 received, qint64 expected);
    void DownloadFinished();
    void BackToQuestion();
    static void Report(const QString& text, const std::exception& e);

    TPluginInfo& m_plugin;
    TEnvironment m_env;
    TPluginUpdater m_updater;
    QWidget* m_dialogPanel;
    QWidget* m_downloadPanel;
    QLabel* m_name;
    QLabel* m_installed;
    QLabel* m_available;
    QLabel* m_severity;
    QLabel* m_releaseInformation;
    QPushButton* m_download;
    QPushButton* m_cancelBefore;
    QPushButton* m_manual;
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_cancel;
    QFutureWatcher<std::exception_ptr> m_watcher;
    bool m_cancelled = false;
    bool m_checked = false;
};

} // namespace kvr
