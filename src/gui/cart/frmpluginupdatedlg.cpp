/*
 * Asks the update service about one plugin, then downloads, verifies and installs its archive.
 * Prepare decides whether there is anything to show. StartDownload runs the transfer on a worker
 * thread, and DownloadFinished takes over on the dialog's thread, where the signature is checked
 * before the installer runs. The download goes to SignedFile and the verified archive to
 * CheckedFile; m_checked tells whether the latter came from the current attempt. After a failure
 * or a cancellation the dialog returns to its question, and a verified archive that could not be
 * installed may be saved by hand.
 */
#include "gui/cart/frmpluginupdatedlg.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrent>
#include <QVBoxLayout>

#include "platform/net/httpclient.h"
#include "settings/application/applicationsettings.h"
#include "settings/core/installationconfig.h"
#include "settings/lab/systemsettings.h"
#include "settings/plugins/plugininfo.h"
#include "settings/plugins/pluginversiongate.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

void LogInfo(const QString& text)
{
    TLogFile::Instance().Log(text, TLogLevel::Information);
}

QString Kilobytes(qint64 bytes)
{
    // Whole kilobytes, rounded down, with German digit grouping: 1536 bytes give "1" and 2048000
    // bytes give "2.000".
    return QLocale(QLocale::German, QLocale::Germany).toString(bytes / 1024);
}

QLabel* Value(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TFrmPluginUpdateDlg::TEnvironment
TFrmPluginUpdateDlg::TEnvironment::FromApplication(const TPluginInfo& plugin)
{
    const TApplicationSettings& application = TApplicationSettings::Instance();
    TEnvironment env;
    env.request = TPluginServiceRequest::FromApplication(plugin);
    // Its own client, with the user's proxy when active (the program's client settings).
    env.client = application.PrepareHttpClient();
    env.updateDir = application.GetUpdateDir();
    env.pluginsDir = QDir(TApplicationSettings::GetAppDir()).filePath(QStringLiteral("plugins"));
    env.publicKey = TInstallationConfig::Instance().InstallerPublicKey();
    // The name must match exactly, and the last matching entry wins. Without a match both values
    // stay empty, which IsBuildExpired takes as no minimum build.
    for (const TSystemSettingsPlugin& listed : application.SystemSettings().PluginVersions()) {
        if (listed.Name == plugin.Settings().Id) {
            env.currVersion = listed.CurrVersion;
            env.minBuild = listed.MinBuild;
        }
    }
    return env;
}

// C++ initialises members in the order of their declaration, not of this list: m_env has to be
// declared before m_updater, and both panels before the widgets created inside them. The client is
// moved out of m_env here, so afterwards it is to be used through m_updater alone.
TFrmPluginUpdateDlg::TFrmPluginUpdateDlg(QWidget* parent, TPluginInfo& plugin, TEnvironment environment)
    : QDialog(parent), m_plugin(plugin), m_env(std::move(environment)),
      m_updater(m_env.request, std::move(m_env.client)), m_dialogPanel(new QWidget(this)),
      m_downloadPanel(new QWidget(this)), m_name(Value(m_dialogPanel, QStringLiteral("lblPluginName"))),
      m_installed(Value(m_dialogPanel, QStringLiteral("lblPluginInstalled"))),
      m_available(Value(m_dialogPanel, QStringLiteral("lblPluginAvailable"))),
      m_severity(Value(m_dialogPanel, QStringLiteral("lblSeverity"))),
      m_releaseInformation(Value(m_dialogPanel, QStringLiteral("lblReleaseInformationOptional"))),
      m_download(new QPushButton(QStringLiteral("Download starten"), m_dialogPanel)),
      m_cancelBefore(new QPushButton(QStringLiteral("&Abbrechen"), m_dialogPanel)),
      m_manual(new QPushButton(QStringLiteral("Manuell durchführen"), m_dialogPanel)),
      m_progress(new QProgressBar(m_downloadPanel)), m_status(new QLabel(m_downloadPanel)),
      m_cancel(new QPushButton(QStringLiteral("&Abbrechen"), m_downloadPanel))
{
    setWindowTitle(QStringLiteral("Assistent - Neue Version verfügbar"));
    m_dialogPanel->setObjectName(QStringLiteral("pnlDialog"));
    m_downloadPanel->setObjectName(QStringLiteral("pnlDownload"));
    m_download->setObjectName(QStringLiteral("btnDownloadAndUpdate"));
    m_cancelBefore->setObjectName(QStringLiteral("btnCancelBefore"));
    m_manual->setObjectName(QStringLiteral("btnUpdateManually"));
    m_progress->setObjectName(QStringLiteral("pbDownload"));
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_releaseInformation->setWordWrap(true);
    m_download->setDefault(true);

    auto* heading =
        new QLabel(QStringLiteral("Für diesen Assistenten ist eine neue Version verfügbar."), m_dialogPanel);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* grid = new QGridLayout;
    const QString captions[] = {QStringLiteral("Assistent:"), QStringLiteral("Installierte Version:"),
                                QStringLiteral("Verfügbare Version:"), QStringLiteral("Wichtigkeit:")};
    QLabel* values[] = {m_name, m_installed, m_available, m_severity};
    for (int row = 0; row < 4; ++row) {
        grid->addWidget(new QLabel(captions[row], m_dialogPanel), row, 0);
        grid->addWidget(values[row], row, 1);
    }
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_manual);
    buttons->addStretch(1);
    buttons->addWidget(m_download);
    buttons->addWidget(m_cancelBefore);
    auto* dialogLayout = new QVBoxLayout(m_dialogPanel);
    dialogLayout->addWidget(heading);
    dialogLayout->addLayout(grid);
    dialogLayout->addWidget(m_releaseInformation);
    dialogLayout->addStretch(1);
    dialogLayout->addLayout(buttons);

    auto* downloadButtons = new QHBoxLayout;
    downloadButtons->addStretch(1);
    downloadButtons->addWidget(m_cancel);
    auto* downloadLayout = new QVBoxLayout(m_downloadPanel);
    downloadLayout->addWidget(
        new QLabel(QStringLiteral("Die neue Version wird heruntergeladen …"), m_downloadPanel));
    downloadLayout->addWidget(m_progress);
    downloadLayout->addWidget(m_status);
    downloadLayout->addStretch(1);
    downloadLayout->addLayout(downloadButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_dialogPanel);
    layout->addWidget(m_downloadPanel);
    // The dialog opens on the question. The manual button stays hidden until BackToQuestion finds
    // a verified archive.
    m_downloadPanel->hide();
    m_manual->hide();
    setMinimumWidth(460);

    connect(m_download, &QPushButton::clicked, this, [this] { GuardEntry([this] { StartDownload(); }); });
    connect(m_cancelBefore, &QPushButton::clicked, this, [this] { done(Cancelled); });
    connect(m_manual, &QPushButton::clicked, this, [this] { GuardEntry([this] { UpdateManually(); }); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { CancelDownload(); });
    // The watcher belongs to the dialog's thread and emits its signal there, so DownloadFinished
    // may touch widgets although the download ran on a worker.
    connect(&m_watcher, &QFutureWatcher<std::exception_ptr>::finished, this,
            [this] { GuardEntry([this] { DownloadFinished(); }); });
}

TFrmPluginUpdateDlg::~TFrmPluginUpdateDlg()
{
    // The worker uses `this` and m_updater, so it must have ended before the members are
    // destroyed. Cancelling first keeps the wait from lasting for the rest of the download.
    if (m_watcher.isRunning()) {
        m_updater.Cancel();
        m_watcher.waitForFinished();
    }
}

QString TFrmPluginUpdateDlg::SignedFile() const
{
    // Holds the download as it arrived, signature not yet checked. It has a different name from
    // CheckedFile so that unverified data never lies under the name the installer and the manual
    // copy read.
    return QDir(m_env.updateDir).filePath(QStringLiteral("plugin.download"));
}

QString TFrmPluginUpdateDlg::CheckedFile() const
{
    return QDir(m_env.updateDir).filePath(QStringLiteral("plugin.zip"));
}

void TFrmPluginUpdateDlg::Report(const QString& text, const std::exception& e)
{
    TApplicationSettings::DumpException(text, e);
    ShowError(text + QStringLiteral("\n\n") + ExceptionMessage(e));
}

int TFrmPluginUpdateDlg::ShowForPlugin()
{
    return Prepare() ? exec() : NothingToOffer;
}

bool TFrmPluginUpdateDlg::Prepare()
{
    LogInfo(QStringLiteral("Opening plugin update dialog for ") + m_plugin.Settings().Id);
    LogInfo(QStringLiteral("Installed version %1, build %2")
                .arg(m_plugin.Settings().Version, m_plugin.DllBuild()));
    // Stays 0 when CheckForUpdate fails, since that method writes its outputs only after a
    // successful check.
    int level = 0;
    QString releaseInformation;
    const bool newer = CheckForUpdate(&releaseInformation, &level);
    // The build test stands first so that it runs even when a newer version was found, because it
    // also resets the level. With the operands swapped, a newer version would skip it. An expired
    // build opens the dialog even if the service reports nothing newer or could not be reached.
    if (!IsBuildExpired(&level) && !newer) {
        LogInfo(QStringLiteral("No update available"));
        return false;
    }
    ShowUpdateInfo(releaseInformation, level);
    m_name->setText(m_plugin.Settings().Name);
    m_installed->setText(m_plugin.Settings().Version.isEmpty() ? QStringLiteral("nicht installiert")
                                                               : m_plugin.Settings().Version);
    m_available->setText(m_env.currVersion);
    LogInfo(QStringLiteral("Update available ") + m_env.currVersion);
    return true;
}

bool TFrmPluginUpdateDlg::CheckForUpdate(QString* releaseInformation, int* level)
{
    // Repeats as long as the user chooses Retry; any other answer counts as no newer version.
    for (;;) {
        try {
            const TPluginUpdater::TCheck check = m_updater.Check();
            *releaseInformation = check.releaseInformation;
            *level = check.level;
            return check.newer;
        } catch (const std::exception& e) {
            TLogFile::Instance().Log(QStringLiteral("Fehler bei der Überprüfung der Updates: ") +
                                         ExceptionMessage(e),
                                     TLogLevel::Error);
            const IPrompter::Answer answer = Prompter().Show(
                IPrompter::Kind::Warning, QString(),
                QStringLiteral(
                    "Es ist ein Fehler bei der Überprüfung der Updates aufgetreten. Bitte stellen Sie "
                    "sicher das Sie mit dem Internet verbunden sind."),
                {IPrompter::Answer::Retry, IPrompter::Answer::Ignore}, IPrompter::Answer::Ignore);
            if (answer != IPrompter::Answer::Retry)
                return false;
        }
    }
}

bool TFrmPluginUpdateDlg::IsBuildExpired(int* level) const
{
    // An empty minimum build sets no limit. Otherwise a build equal to the minimum is still
    // accepted, as only a lower one is expired.
    if (m_env.minBuild.isEmpty() || !TPluginVersionGate::IsBuildLower(m_plugin.DllBuild(), m_env.minBuild))
        return false;
    *level = 0;
    LogInfo(QStringLiteral("Plugin %1 build is expired (current %2, min %3)")
                .arg(m_plugin.Settings().Id, m_plugin.DllBuild(), m_env.minBuild));
    return true;
}

void TFrmPluginUpdateDlg::ShowUpdateInfo(const QString& releaseInformation, int level)
{
    m_severity->setText(TPluginUpdater::LevelText(level));
    m_releaseInformation->setText(releaseInformation);
    m_releaseInformation->setVisible(!releaseInformation.isEmpty());
}

void TFrmPluginUpdateDlg::StartDownload()
{
    // A second start would replace the watched future while the first worker still writes to the
    // same file.
    if (m_watcher.isRunning())
        return;
    m_cancelled = false;
    // Flag and file of an earlier attempt go together, so that an old archive is not offered if
    // this download fails.
    m_checked = false;
    QFile::remove(CheckedFile());
    // An empty range makes the progress bar a busy indicator until the total size is known.
    m_progress->setRange(0, 0);
    m_status->setText(QString());
    m_dialogPanel->hide();
    m_downloadPanel->show();
    const QString target = SignedFile();
    // The exception travels as the worker's result, because QtConcurrent passes on only exceptions
    // derived from QException in their own type; DownloadFinished can so report the original
    // message.
    m_watcher.setFuture(QtConcurrent::run([this, target]() -> std::exception_ptr {
        try {
            m_updater.Download(target, [this](qint64 received, qint64 expected) {
                // The callback runs on the worker thread, where widgets must not be touched. The
                // queued call moves the update to the dialog's thread, and Qt drops it if the
                // dialog is destroyed first.
                QMetaObject::invokeMethod(
                    this, [this, received, expected] { Progress(received, expected); }, Qt::QueuedConnection);
            });
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    }));
}

void TFrmPluginUpdateDlg::Progress(qint64 received, qint64 expected)
{
    // Without a known total the bar stays busy and just the text changes. As an example of the
    // scaling, 3221225472 bytes would not fit an int, while the resulting 3145728 KB do.
    if (expected > 0) {
        // Kilobytes keep the bar's range inside an int.
        m_progress->setRange(0, int(expected / 1024));
        m_progress->setValue(int(received / 1024));
    }
    m_status->setText(
        QStringLiteral("%1 KB von %2 KB übertragen").arg(Kilobytes(received), Kilobytes(expected)));
}

void TFrmPluginUpdateDlg::CancelDownload()
{
    // Only asks the worker to stop. The panel remains until the worker has ended and
    // DownloadFinished, which reads this flag, has removed the file.
    m_cancelled = true;
    m_updater.Cancel();
}

void TFrmPluginUpdateDlg::DownloadFinished()
{
    const std::exception_ptr error = m_watcher.result();
    // Returns to the question on every way out of this method, early returns and exceptions
    // included. Running at the end matters, since BackToQuestion reads m_checked, which is set
    // further down.
    struct Back
    {
        TFrmPluginUpdateDlg& dialog;
        ~Back() { dialog.BackToQuestion(); }
    } back{*this};
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            // A cancelled transfer may end in an exception too; the flag picks the wording that
            // fits.
            Report(m_cancelled ? QStringLiteral("Der Download wurde abgebrochen.")
                               : QStringLiteral("Fehler beim Herunterladen des Update."),
                   e);
        }
        QFile::remove(SignedFile());
        return;
    }
    // Covers a cancellation that came too late to interrupt the transfer: the complete file is
    // dropped without a message.
    if (m_cancelled) {
        QFile::remove(SignedFile());
        return;
    }
    // Without a public key each download is refused before Verify is called. Verify receives
    // CheckedFile as the place for the archive that is installed below.
    if (m_env.publicKey.isEmpty() || !TPluginUpdater::Verify(SignedFile(), m_env.publicKey, CheckedFile())) {
        QFile::remove(SignedFile());
        Report(QStringLiteral("Fehler beim Installieren des Update."),
               Exception(
                   QStringLiteral("Das heruntergeladene Update trägt keine gültige Signatur des Labors und "
                                  "wurde gelöscht.")));
        return;
    }
    QFile::remove(SignedFile());
    // Set before the installer runs, so that after a failed installation the verified archive can
    // still be saved through the manual button.
    m_checked = true;
    if (RunInstaller())
        done(Installed);
}

void TFrmPluginUpdateDlg::BackToQuestion()
{
    m_downloadPanel->hide();
    m_dialogPanel->show();
    // Only a checked archive may be handed to the customer.
    m_manual->setVisible(m_checked && QFileInfo::exists(CheckedFile()));
}

bool TFrmPluginUpdateDlg::RunInstaller()
{
    try {
        // An update goes into the folder the plugin's DLL already lies in, whatever its name: a
        // DLL at plugins/abc/x.dll gives "abc". A new plugin gets a folder named after its id.
        const QString folder =
            m_plugin.IsInstalled() ? QFileInfo(m_plugin.DllPath()).dir().dirName() : m_plugin.Settings().Id;
        LogInfo(QStringLiteral("Installing plugin %1 into %2").arg(CheckedFile(), m_env.pluginsDir));
        TPluginUpdater::Install(CheckedFile(), m_env.pluginsDir, folder);
        // Reads the plugin again so that the caller's object shows the new version. An exception
        // from Load is reported like a failed installation and keeps the dialog open.
        if (m_plugin.IsInstalled())
            m_plugin.Load();
        return true;
    } catch (const std::exception& e) {
        Report(QStringLiteral("Fehler beim Installieren des Update."), e);
        return false;
    }
}

void TFrmPluginUpdateDlg::UpdateManually()
{
    try {
        const QString proposal = QDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
                                     .filePath(m_plugin.Settings().Id + QStringLiteral(".zip"));
        // A chooseTarget function in the environment replaces the file dialog. An empty answer
        // means the user backed out, and the dialog stays open.
        const QString target =
            m_env.chooseTarget
                ? m_env.chooseTarget(this, proposal)
                : QFileDialog::getSaveFileName(this, QStringLiteral("Assistenten-Setup abspeichern (*.zip)"),
                                               proposal, QStringLiteral("*.zip"));
        if (target.isEmpty())
            return;
        LogInfo(QStringLiteral("Saving plugin installer ") + target);
        // QFile::copy does not overwrite, so an existing file has to go first.
        QFile::remove(target);
        if (!QFile::copy(CheckedFile(), target))
            throw Exception(QStringLiteral("Cannot copy %1 to %2").arg(CheckedFile(), target));
        ShowInformation(
            QStringLiteral("Das Update wurde erfolgreich unter ") + target +
            QStringLiteral(" abgespeichert.") +
            QStringLiteral("\nBitte führen Sie dieses manuell aus um den Assistenten zu installieren.") +
            QStringLiteral("\nDanach starten Sie die Anwendung neu."));
        // Closes with its own result, since the plugin has been saved but not installed. After an
        // exception this is skipped, and the user can try another place.
        done(Saved);
    } catch (const std::exception& e) {
        Report(QStringLiteral("Fehler beim Ablegen der Setup-Datei."), e);
    }
}

} // namespace kvr
