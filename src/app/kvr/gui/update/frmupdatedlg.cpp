/*
 * Asks whether a required or an optional new version should be fetched, downloads the setup and
 * starts it. ShowUpdate sets the texts and runs the dialog modally; the download button then
 * starts a worker thread, and a panel with progress bar and cancel button replaces the question's
 * buttons. Progress and the end of the thread come back as queued calls, so the widgets are
 * touched on the window's thread only. A non-null m_thread means that a download is under way, and
 * DownloadFinished decides whether it counts as cancelled, failed or ready to start.
 */
#include "app/kvr/gui/update/frmupdatedlg.h"

#include <atomic>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include "app/kvr/business/update/programsetupdownload.h"
#include "app/kvr/settings/application/kvrapplicationsettings.h"
#include "app/kvr/settings/application/kvrupdateinfo.h"
#include "platform/desktop/setuplauncher.h"
#include "platform/net/netexception.h"
#include "settings/core/installationconfig.h"
#include "settings/lab/versionsettings.h"
#include "system/exception.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Set by RequestProgramEnd and not reset here, so a request holds for the rest of the process.
// Atomic, so it can be set and read on different threads.
std::atomic<bool> g_programEnd{false};

QLabel* Bold(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

QLabel* Text(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

} // namespace

// A launcher passed in stays the caller's and must outlive the dialog, since every download is
// built on it. With null the dialog creates one and owns it through m_ownLauncher.
TFrmUpdateDlg::TFrmUpdateDlg(QWidget* parent, ISetupLauncher* launcher)
    : QDialog(parent), m_launcher(launcher)
{
    if (!m_launcher) {
        m_ownLauncher = std::make_unique<TDetachedSetupLauncher>();
        m_launcher = m_ownLauncher.get();
    }
    setObjectName(QStringLiteral("FrmUpdateDlg"));
    setWindowTitle(QStringLiteral("Kalvaro - Update erforderlich"));

    m_pnlError = new QWidget(this);
    m_pnlError->setObjectName(QStringLiteral("pnlError"));
    auto* error = new QGridLayout(m_pnlError);
    m_lblErrorMessage = Text(
        QStringLiteral("Die Version %1 ist nicht mehr aktuell. ").arg(TApplicationSettings::GetFileVersion()),
        m_pnlError);
    m_lblErrorMessage->setObjectName(QStringLiteral("lblErrorMessage"));
    error->addWidget(Bold(QStringLiteral("Grund:"), m_pnlError), 0, 0);
    error->addWidget(m_lblErrorMessage, 0, 1);
    error->addWidget(Bold(QStringLiteral("Typ:"), m_pnlError), 1, 0);
    error->addWidget(Text(QStringLiteral("Verpflichtend"), m_pnlError), 1, 1);
    error->addWidget(Bold(QStringLiteral("Information"), m_pnlError), 2, 0);
    error->addWidget(Text(QStringLiteral("In diesem Update wurden bekannte Probleme behoben und wichtige\n"
                                         "Erweiterungen durchgeführt."),
                          m_pnlError),
                     2, 1);
    error->setColumnStretch(1, 1);

    m_pnlInfo = new QWidget(this);
    m_pnlInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto* info = new QGridLayout(m_pnlInfo);
    info->addWidget(Bold(QStringLiteral("Grund:"), m_pnlInfo), 0, 0);
    info->addWidget(Text(QStringLiteral("Es ist eine neue Version verfügbar."), m_pnlInfo), 0, 1);
    info->addWidget(Bold(QStringLiteral("Typ:"), m_pnlInfo), 1, 0);
    info->addWidget(Text(QStringLiteral("Optional"), m_pnlInfo), 1, 1);
    info->addWidget(Bold(QStringLiteral("Information"), m_pnlInfo), 2, 0);
    m_lblReleaseInformationOptional =
        Text(QStringLiteral("Diese Version enthält einige Erweiterungen und Verbesserungen."), m_pnlInfo);
    m_lblReleaseInformationOptional->setObjectName(QStringLiteral("lblReleaseInformationOptional"));
    m_lblReleaseInformationOptional2 =
        Text(QStringLiteral("Wenn Sie diese nutzen wollen, können Sie diese nun herunterladen."), m_pnlInfo);
    m_lblReleaseInformationOptional2->setObjectName(QStringLiteral("lblReleaseInformationOptional2"));
    info->addWidget(m_lblReleaseInformationOptional, 2, 1);
    info->addWidget(m_lblReleaseInformationOptional2, 3, 1);
    info->setColumnStretch(1, 1);

    auto* pnlDialog = new QWidget(this);
    pnlDialog->setObjectName(QStringLiteral("pnlDialog"));
    m_btnDownloadStart = new QPushButton(QStringLiteral("Jetzt &herunterladen"), pnlDialog);
    m_btnDownloadStart->setObjectName(QStringLiteral("btnDownloadStart"));
    m_btnDownloadStart->setDefault(true);
    m_btnDownloadNo = new QPushButton(QStringLiteral("&Abbrechen"), pnlDialog);
    m_btnDownloadNo->setObjectName(QStringLiteral("btnDownloadNo"));
    auto* dialogButtons = new QHBoxLayout(pnlDialog);
    dialogButtons->addStretch();
    dialogButtons->addWidget(m_btnDownloadStart);
    dialogButtons->addWidget(m_btnDownloadNo);

    auto* pnlDownload = new QWidget(this);
    pnlDownload->setObjectName(QStringLiteral("pnlDownload"));
    m_pbDownload = new QProgressBar(pnlDownload);
    m_pbDownload->setObjectName(QStringLiteral("pbDownload"));
    m_pbDownload->setTextVisible(false);
    // Placeholder that StatusText returns until the first download; StartDownload replaces it
    // before the panel becomes visible.
    m_lblStatus = new QLabel(QStringLiteral("0 KB von 4000 KB übertragen"), pnlDownload);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_btnCancel = new QPushButton(QStringLiteral("&Abbrechen"), pnlDownload);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* download = new QGridLayout(pnlDownload);
    download->addWidget(m_pbDownload, 0, 0);
    download->addWidget(m_btnCancel, 0, 1);
    download->addWidget(m_lblStatus, 1, 0, 1, 2);
    download->setColumnStretch(0, 1);

    m_pnlDialog = pnlDialog;
    m_pnlDownload = pnlDownload;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pnlError);
    layout->addWidget(m_pnlInfo);
    layout->addWidget(m_pnlDialog);
    layout->addWidget(m_pnlDownload);
    // The layout keeps the window at its size hint, so it follows when panels are swapped. The
    // minimum widths below stop the window from getting narrower with short texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pnlError->setMinimumWidth(500);
    m_pnlInfo->setMinimumWidth(500);

    connect(m_btnDownloadStart, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { StartDownload(); }); });
    connect(m_btnDownloadNo, &QPushButton::clicked, this, [this] { GuardEntry([this] { Decline(); }); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { CancelDownload(); });
    // Gives the dialog a consistent state from the start, with one question panel and no download
    // panel visible, even if ShowUpdate is not called.
    Prepare(true);
}

TFrmUpdateDlg::~TFrmUpdateDlg()
{
    // The worker uses m_download and m_error through this, so it has to end before the members are
    // destroyed. Cancelling first keeps the wait from lasting for the whole download.
    if (m_thread) {
        m_download->Cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void TFrmUpdateDlg::RequestProgramEnd()
{
    // The flag is set before the quit is posted, so it can already be read when the event loop
    // ends. The queued call lets the current handler return first.
    g_programEnd = true;
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

bool TFrmUpdateDlg::ProgramEndRequested()
{
    return g_programEnd;
}

TFrmUpdateDlg::Result TFrmUpdateDlg::ShowUpdate(bool required)
{
    Prepare(required);
    // Result codes are shifted by one because 0 is what QDialog uses for Rejected: No gives 1 and
    // Yes gives 2. A code of 1 equals QDialog::Accepted, so exec() must not be compared with that.
    return exec() == int(Result::Yes) + 1 ? Result::Yes : Result::No;
}

void TFrmUpdateDlg::Prepare(bool required)
{
    m_required = required;
    m_pnlError->setVisible(required);
    m_pnlInfo->setVisible(!required);
    if (!required) {
        auto* settings = TKvrApplicationSettings::Current();
        if (settings) {
            setWindowTitle(settings->VersionSettings().AppName() +
                           QStringLiteral(" - Neue Version verfügbar"));
            // Without settings or without release information the default sentences from the
            // constructor stay in place.
            const QString release = settings->UpdateInfo().ReleaseInformation();
            if (!release.isEmpty())
                SetReleaseInformation(release);
        }
    }
    ShowDownloadPanel(false);
}

void TFrmUpdateDlg::SetReleaseInformation(const QString& text)
{
    m_lblReleaseInformationOptional->setText(text);
    // Counts line breaks only, not wrapped lines, and reserves one line more than counted: with a
    // font height of 16, "a\nb" has 2 lines and gets 3 * 16 = 48 pixels. With 20 lines it would be
    // 336, which is cut to 300.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    if (lines < 2)
        m_lblReleaseInformationOptional->setMinimumHeight(0);
    else
        m_lblReleaseInformationOptional->setFixedHeight(
            std::min(300, QFontMetrics(m_lblReleaseInformationOptional->font()).height() * (lines + 1)));
    m_lblReleaseInformationOptional2->hide();
    adjustSize();
}

void TFrmUpdateDlg::ShowDownloadPanel(bool downloading)
{
    // The download panel takes the place of the question's buttons while the setup comes.
    m_pnlDialog->setVisible(!downloading);
    m_pnlDownload->setVisible(downloading);
}

QString TFrmUpdateDlg::StatusText() const
{
    return m_lblStatus->text();
}

void TFrmUpdateDlg::Decline()
{
    // Only a required update asks again; any answer but yes leaves the dialog open with the
    // question still showing.
    if (m_required &&
        !AskYesNo(
            QStringLiteral("Das Update ist für den reibungslosen Betrieb unbedingt erforderlich.\nFalls Sie "
                           "fortfahren wird die Anwendung beendet und sie können das Update zu \neinem "
                           "späteren Zeitpunkt nachholen.\n\nWollen Sie ohne Update fortfahren?"),
            {}, false))
        return;
    done(int(Result::No) + 1);
}

void TFrmUpdateDlg::reject()
{
    // Escape and the window's close button arrive here. During a download they only ask it to
    // stop, and the dialog stays open until the worker has ended, because the worker still uses
    // its members.
    if (m_thread)
        CancelDownload();
    else
        done(int(Result::No) + 1);
}

void TFrmUpdateDlg::StartDownload()
{
    // One download at a time: replacing m_download below would pull the object away from a running
    // worker.
    if (m_thread)
        return;
    m_cancelled = false;
    m_error.clear();
    // The address and the download object are built on the window's thread; the worker gets a copy
    // of the address and runs only Download.
    const QString url = TProgramSetupDownload::BuildUrl();
    m_download = std::make_unique<TProgramSetupDownload>(
        TApplicationSettings::Instance().PrepareHttpClient(), *m_launcher,
        TInstallationConfig::Instance().InstallerPublicKey(), TProgramSetupDownload::DefaultFolder());
    // The callback touches no widget itself but posts to the window's thread. With this as
    // context, Qt drops calls still pending when the dialog is destroyed.
    m_download->SetOnProgress([this](qint64 done, qint64 total) {
        QMetaObject::invokeMethod(
            this, [this, done, total] { Progress(done, total); }, Qt::QueuedConnection);
    });
    m_pbDownload->setValue(0);
    m_lblStatus->setText(TProgramSetupDownload::ProgressText(0, 0));
    ShowDownloadPanel(true);
    m_thread = QThread::create([this, url] {
        // An exception leaving the thread function would end the program, so its message is kept
        // in m_error. That needs no lock, because DownloadFinished reads it only after waiting for
        // the thread.
        try {
            m_download->Download(url);
        } catch (const std::exception& e) {
            m_error = ExceptionMessage(e);
        }
    });
    // Connected before the start, so that even a download that ends at once is noticed. The dialog
    // lives in the window's thread, so the handler is queued to it.
    connect(m_thread, &QThread::finished, this, [this] { GuardEntry([this] { DownloadFinished(); }); });
    m_thread->start();
}

void TFrmUpdateDlg::Progress(qint64 done, qint64 total)
{
    // Counts in KB, which keeps large sizes within int. A total of 4096000 bytes gives a maximum
    // of 4001 and a final value of 4000; the added 1 keeps a total below 1024 from becoming 0. A
    // maximum of 0 makes the bar show a busy state, used while the total is not known.
    m_pbDownload->setMaximum(total > 0 ? int(total / 1024) + 1 : 0);
    m_pbDownload->setValue(int(done / 1024));
    m_lblStatus->setText(TProgramSetupDownload::ProgressText(done, total));
}

void TFrmUpdateDlg::CancelDownload()
{
    // Only marks the wish and signals the download; the panel and the thread are cleaned up in
    // DownloadFinished.
    m_cancelled = true;
    if (m_download)
        m_download->Cancel();
}

void TFrmUpdateDlg::DownloadFinished()
{
    // The finished signal is sent shortly before the thread has really ended, and deleting a
    // running QThread aborts the program, hence the wait.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    ShowDownloadPanel(false);
    // Checked before the error, so an exception raised by cancelling is not shown as a failure. A
    // cancel that comes after the last byte still counts, and the setup is not started.
    if (m_cancelled) {
        TLogFile::Instance().Log(QStringLiteral("Setup download cancelled"), TLogLevel::Information);
        return;
    }
    if (!m_error.isEmpty()) {
        ShowError(m_error);
        return;
    }
    ShowInformation(QStringLiteral("Das Update wurde erfolgreich heruntergeladen. \n\nDas Programm wird nun "
                                   "beendet und das Updateprogramm startet automatisch."));
    // Starts the setup before closing with Yes: if Start throws, done is not reached and the
    // caller is not told to end the program.
    m_download->Start();
    done(int(Result::Yes) + 1);
}

} // namespace kvr
