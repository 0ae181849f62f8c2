/*
 * Builds the support form and sends its content in one attempt at a time. Send checks the input,
 * creates the request and starts a worker, either for the large files followed by the post or for
 * the post alone; each worker reports back to the GUI thread, where OnLargeFilesDone and
 * OnPostDone decide what comes next. A set m_request means that an attempt is running, and
 * EndAttempt is the place where it is cleared. Work on the worker thread reaches the widgets only
 * through queued calls. Prepare belongs before the dialog is shown.
 */
#include "gui/support/frmsupportdlg.h"

#include <atomic>
#include <cmath>

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "business/support/supportrequest.h"
#include "gui/skin/urlopener.h"
#include "gui/support/frasupporttopicauswahl.h"
#include "settings/application/applicationsettings.h"
#include "settings/application/applicationurlbuilder.h"
#include "settings/lab/systemsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

namespace {

// Role of the absolute path on the name item; the role after it, Qt::UserRole + 2, holds the
// number that AttachmentPaths sorts by.
constexpr int kPathRole = Qt::UserRole + 1;

QString Link(const QString& text)
{
    // The target "#" leads nowhere: it only makes the label emit linkActivated, and the connected
    // handler decides what to open. The text is escaped because the label reads it as rich text.
    return QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped());
}

} // namespace

TFrmSupportDlg::TFrmSupportDlg(IUrlOpener& opener, QWidget* parent) : QDialog(parent), m_opener(opener)
{
    setWindowTitle(QStringLiteral("Supportanfrage"));
    BuildLayout();
}

// The worker uses both the request and this dialog, so it has to be over before the members go.
// Cancel comes first to cut the wait short, and the wait is needed because destroying a QThread
// that still runs aborts the program.
TFrmSupportDlg::~TFrmSupportDlg()
{
    if (m_request)
        m_request->Cancel();
    if (m_worker)
        m_worker->wait();
}

void TFrmSupportDlg::BuildLayout()
{
    auto* intro =
        new QLabel(QStringLiteral("Wenn Sie Probleme mit der Anwendung haben, so können Sie jederzeit "
                                  "gerne unseren kostenlosen") +
                       QLatin1Char('\n') + QStringLiteral("Support über dieses Formular nutzen."),
                   this);
    auto* contact = new QLabel(
        QStringLiteral("Weitere Kontaktmöglichkeiten finden Sie ") + Link(QStringLiteral("hier.")), this);
    contact->setObjectName(QStringLiteral("lblHomepage"));
    connect(contact, &QLabel::linkActivated, this, [this] {
        GuardEntry([this] {
            const TSystemSettings& system = TApplicationSettings::Instance().SystemSettings();
            // An empty server list gives an empty host, since front() must not be called on an
            // empty list.
            const QString host = system.Servers().empty() ? QString() : system.Servers().front().Host;
            TApplicationUrlBuilder builder;
            OpenLinkTarget(m_opener,
                           builder.Build(host, system.Urls().Support,
                                         TApplicationUrlBuilder::Version | TApplicationUrlBuilder::Dist |
                                             TApplicationUrlBuilder::Znr));
        });
    });

    m_edtName = new QLineEdit(this);
    m_edtName->setObjectName(QStringLiteral("edtName"));
    m_edtEmailAdresse = new QLineEdit(this);
    m_edtEmailAdresse->setObjectName(QStringLiteral("edtEmailAdresse"));
    m_edtEmailAdresse->setReadOnly(true);
    m_fraTopic = new TFraSupportTopicAuswahl(this);
    m_fraTopic->setObjectName(QStringLiteral("FraTopic"));
    m_edtDescription = new QPlainTextEdit(this);
    m_edtDescription->setObjectName(QStringLiteral("edtDescription"));
    m_edtDescription->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_edtDescription->setMinimumHeight(140);
    m_edtDescription->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_edtDescription->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), m_edtName);
    form->addRow(QStringLiteral("E-Mail"), m_edtEmailAdresse);
    form->addRow(QStringLiteral("Thema"), m_fraTopic);
    form->addRow(QStringLiteral("Beschreibung"), m_edtDescription);

    m_grdAttachments = new QTableWidget(0, 2, this);
    m_grdAttachments->setObjectName(QStringLiteral("grdAttachments"));
    m_grdAttachments->setHorizontalHeaderLabels(
        {QStringLiteral("Dateiname"), QStringLiteral("Größe (in KB)")});
    m_grdAttachments->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grdAttachments->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_grdAttachments->verticalHeader()->hide();
    m_grdAttachments->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdAttachments->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdAttachments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdAttachments->setSortingEnabled(true);
    m_grdAttachments->sortByColumn(0, Qt::AscendingOrder);
    m_grdAttachments->setMinimumHeight(90);
    m_grdAttachments->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grdAttachments, &QTableWidget::cellDoubleClicked, this,
            [this] { GuardEntry([this] { OpenFocusedAttachment(); }); });
    connect(m_grdAttachments, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Datei hinzufügen"), this,
                       [this] { GuardEntry([this] { ChooseFile(); }); });
        menu.addAction(QStringLiteral("Datei eintfernen"), this,
                       [this] { GuardEntry([this] { RemoveFocusedAttachment(); }); });
        menu.addAction(QStringLiteral("Ausführen / Öffnen"), this,
                       [this] { GuardEntry([this] { OpenFocusedAttachment(); }); });
        // The position arrives in viewport coordinates, because the table is a scroll area. exec
        // blocks until the menu closes, so the menu can live on the stack.
        menu.exec(m_grdAttachments->viewport()->mapToGlobal(at));
    });
    m_btnFileAdd = new QPushButton(QStringLiteral("Datei hinzufügen"), this);
    m_btnFileAdd->setObjectName(QStringLiteral("btnFileAdd"));
    connect(m_btnFileAdd, &QPushButton::clicked, this, [this] { GuardEntry([this] { ChooseFile(); }); });
    m_btnFileRemove = new QPushButton(QStringLiteral("Datei entfernen"), this);
    m_btnFileRemove->setObjectName(QStringLiteral("btnFileRemove"));
    connect(m_btnFileRemove, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { RemoveFocusedAttachment(); }); });
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(m_btnFileAdd);
    fileButtons->addWidget(m_btnFileRemove);
    fileButtons->addStretch();
    auto* attachments = new QHBoxLayout;
    attachments->addWidget(m_grdAttachments, 1);
    attachments->addLayout(fileButtons);
    form->addRow(QString(), attachments);

    m_chkLogFile = new QCheckBox(this);
    m_chkLogFile->setObjectName(QStringLiteral("chkLogFile"));
    m_chkLogFile->setChecked(true);
    // Only switching the logs off brings the message; the box is unticked all the same, and
    // CollectInput then leaves the logs out.
    connect(m_chkLogFile, &QCheckBox::toggled, this, [](bool on) {
        if (!on)
            ShowWarning(QStringLiteral("Bitte stellen Sie uns die Logdatei zur Verfügung. ") +
                        QLatin1Char('\n') +
                        QStringLiteral("Diese enthält möglicherweise wichtige Informationen zur Lösung ") +
                        QLatin1Char('\n') + QStringLiteral("des Problems."));
    });
    auto* logLink = new QLabel(Link(QStringLiteral("Logdatei")), this);
    logLink->setObjectName(QStringLiteral("lblLogfile"));
    connect(logLink, &QLabel::linkActivated, this,
            [this] { m_opener.OpenUrl(QUrl::fromLocalFile(TLogFile::Instance().GetLogFileName())); });
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(m_chkLogFile);
    logRow->addWidget(logLink);
    logRow->addStretch();
    form->addRow(QString(), logRow);

    m_lblFortschritt = new QLabel(QStringLiteral("Übertrage Supportdaten"), this);
    m_lblFortschritt->setObjectName(QStringLiteral("lblFortschritt"));
    m_lblFortschrittLargeFiles = new QLabel(QStringLiteral("Übertrage große Dateien"), this);
    m_lblFortschrittLargeFiles->setObjectName(QStringLiteral("lblFortschrittLargeFiles"));
    m_lblFortschrittLargeFilesCurrent = new QLabel(this);
    m_lblFortschrittLargeFilesCurrent->setObjectName(QStringLiteral("lblFortschrittLargeFilesCurrent"));
    m_pbFortschritt = new QProgressBar(this);
    m_pbFortschritt->setObjectName(QStringLiteral("pbFortschritt"));
    auto* progress = new QHBoxLayout;
    progress->addWidget(m_lblFortschritt);
    progress->addWidget(m_lblFortschrittLargeFiles);
    progress->addWidget(m_lblFortschrittLargeFilesCurrent);
    progress->addWidget(m_pbFortschritt, 1);

    m_btnHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    m_btnHelp->setObjectName(QStringLiteral("btnHelp"));
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { GuardEntry([this] { ShowHelpPage(); }); });
    m_btnConfig = new QPushButton(QStringLiteral("Einstellungen überprüfen"), this);
    m_btnConfig->setObjectName(QStringLiteral("btnConfig"));
    // Hidden until TransmissionError shows it, which needs showConfigOnError to have been given to
    // Prepare.
    m_btnConfig->hide();
    connect(m_btnConfig, &QPushButton::clicked, this, [this] { GuardEntry([this] { ShowConfig(); }); });
    m_btnSend = new QPushButton(QStringLiteral("&Senden"), this);
    m_btnSend->setObjectName(QStringLiteral("btnSend"));
    m_btnSend->setDefault(true);
    // No GuardEntry around this one, as Send brackets its own work and must tidy up afterwards.
    connect(m_btnSend, &QPushButton::clicked, this, [this] { Send(); });
    m_btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Goes to the overridden reject, so that during a transfer the button stops the sending
    // instead of closing at once.
    connect(m_btnCancel, &QPushButton::clicked, this, &TFrmSupportDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnHelp);
    buttons->addWidget(m_btnConfig);
    buttons->addStretch();
    buttons->addWidget(m_btnSend);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(contact);
    layout->addSpacing(6);
    layout->addLayout(form, 1);
    layout->addLayout(progress);
    layout->addLayout(buttons);
    // Hides the progress row for the idle state. It stands at the end because SetBusy touches
    // nearly all the widgets created above.
    SetBusy(false);
    resize(640, 560);
}

// Separate from the constructor because LoadUserData is virtual: called from the constructor of
// this class, an override in a derived dialog would not be reached.
void TFrmSupportDlg::Prepare(bool showConfigOnError)
{
    m_showConfigOnError = showConfigOnError;
    m_fraTopic->Prepare();
    LoadUserData();
}

void TFrmSupportDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event comes again whenever the dialog is hidden and shown, so the flag keeps
    // OnFirstShow to a single call.
    if (m_shown)
        return;
    m_shown = true;
    // After the dialog is on the screen, so that a message stands in front of it.
    QTimer::singleShot(0, this, [this] { GuardEntry([this] { OnFirstShow(); }); });
}

// Checks the name before the description, so with both missing the name is asked for first. A
// description of blanks and line breaks alone counts as empty.
void TFrmSupportDlg::ValidateInput()
{
    TGuiValidator::CheckNotEmpty(m_edtName, QStringLiteral("Bitte geben Sie Ihren Namen ein."));
    TGuiValidator::Check(!m_edtDescription->toPlainText().trimmed().isEmpty(), m_edtDescription,
                         IPrompter::Kind::Warning, QStringLiteral("Bitte geben Sie eine Beschreibung ein."));
}

void TFrmSupportDlg::ChooseFile()
{
    QString path;
    if (m_fileChooser) {
        path = m_fileChooser();
    } else {
        // A native file dialog may change the working directory of the whole process, so it is
        // noted before and restored after the choice.
        const QString current = QDir::currentPath();
        path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Allle Dateien (*)"));
        QDir::setCurrent(current);
    }
    // An empty path means that the choice was cancelled, and nothing is added.
    if (!path.isEmpty())
        AddAttachment(path);
}

void TFrmSupportDlg::AddAttachment(const QString& path)
{
    const QFileInfo info(path);
    TGuiValidator::Check(info.isFile(), nullptr, IPrompter::Kind::Warning,
                         QStringLiteral("Die Datei %1 ist nicht vorhanden.").arg(path));
    // Rounded to the nearest KB, halves upwards: 1536 bytes give 1.5 and show as 2, while 500
    // bytes show as 0. The German locale groups thousands, so 1300000 bytes appear as 1.270.
    const qint64 kb = std::llround(double(info.size()) / 1024.0);
    auto* name = new QTableWidgetItem(info.fileName());
    name->setData(kPathRole, info.absoluteFilePath());
    name->setData(Qt::UserRole + 2, m_grdAttachments->rowCount());
    auto* size = new QTableWidgetItem(QLocale(QLocale::German).toString(kb));
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // With sorting on, setting the name would move the new row to its sorted place at once, and
    // the size set next would land in a different row. Both cells are therefore filled while
    // sorting is off.
    m_grdAttachments->setSortingEnabled(false);
    const int row = m_grdAttachments->rowCount();
    m_grdAttachments->insertRow(row);
    m_grdAttachments->setItem(row, 0, name);
    m_grdAttachments->setItem(row, 1, size);
    // Switching sorting on again sorts the table immediately by the current column and direction.
    m_grdAttachments->setSortingEnabled(true);
}

void TFrmSupportDlg::RemoveFocusedAttachment()
{
    const int row = m_grdAttachments->currentRow();
    // currentRow is -1 when no cell has the focus, and then nothing happens.
    if (row >= 0)
        m_grdAttachments->removeRow(row);
}

void TFrmSupportDlg::OpenFocusedAttachment()
{
    const int row = m_grdAttachments->currentRow();
    // The path comes from the item's data, as the visible text is the bare file name without its
    // folder.
    if (row >= 0)
        m_opener.OpenUrl(QUrl::fromLocalFile(m_grdAttachments->item(row, 0)->data(kPathRole).toString()));
}

QStringList TFrmSupportDlg::AttachmentPaths() const
{
    // The grid shows the files sorted; they are sent in the order they were added.
    std::vector<std::pair<int, QString>> rows;
    for (int row = 0; row < m_grdAttachments->rowCount(); ++row) {
        const QTableWidgetItem* item = m_grdAttachments->item(row, 0);
        rows.emplace_back(item->data(Qt::UserRole + 2).toInt(), item->data(kPathRole).toString());
    }
    std::sort(rows.begin(), rows.end());
    QStringList paths;
    for (const auto& row : rows)
        paths << row.second;
    return paths;
}

// Reads all the widgets on the GUI thread before a worker exists, since widgets may not be touched
// from another thread.
TSupportInput TFrmSupportDlg::CollectInput() const
{
    TSupportInput input;
    input.Name = m_edtName->text();
    input.Email = m_edtEmailAdresse->text();
    input.Title = m_fraTopic->TopicText().trimmed();
    input.Description = m_edtDescription->toPlainText();
    input.IncludeLogs = m_chkLogFile->isChecked();
    input.Attachments = AttachmentPaths();
    return input;
}

// Locks the form for the time of an attempt. "Abbrechen" is left out of the list on purpose of
// use: it must stay clickable to stop the transfer. The e-mail field is read-only anyway.
void TFrmSupportDlg::SetBusy(bool busy)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_edtName, m_fraTopic, m_edtDescription, m_chkLogFile, m_grdAttachments, m_btnFileAdd,
             m_btnFileRemove, m_btnSend, m_btnConfig, m_btnHelp})
        widget->setEnabled(!busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    // The progress row is hidden in both directions. Whoever starts a stage shows its own labels
    // after SetBusy(true), so calling SetBusy later would hide them again.
    m_lblFortschritt->setVisible(false);
    m_lblFortschrittLargeFiles->setVisible(false);
    m_lblFortschrittLargeFilesCurrent->setVisible(false);
    m_pbFortschritt->setVisible(false);
}

void TFrmSupportDlg::Send()
{
    // A second click during an attempt is ignored; replacing the request here would destroy the
    // one the worker is using.
    if (m_request)
        return;
    const bool started = GuardEntry([this] {
        // Validation comes before the request is created. When it raises, m_request is still null,
        // the form was never locked and no SendingFinished follows.
        ValidateInput();
        TLogFile::Instance().Log(QStringLiteral("Sending support ticket"), TLogLevel::Information);
        m_request = std::make_unique<TSupportRequest>(CollectInput());
        // The hook sees the request before PlanLargeFiles is asked, so what it sets up can still
        // count for the plan.
        if (m_requestHook)
            m_requestHook(*m_request);
        SetBusy(true);
        // Only the Ftp plan has a separate upload stage; with every other plan the post starts
        // directly.
        if (m_request->PlanLargeFiles() != TLargeFilesPlan::Ftp) {
            StartPost();
            return;
        }
        // Forgetting the name of the last attempt makes the first report set the label again, even
        // for the same file.
        m_currentLargeFile.clear();
        m_lblFortschrittLargeFiles->show();
        m_lblFortschrittLargeFilesCurrent->show();
        m_pbFortschritt->setRange(0, 100);
        m_pbFortschritt->setValue(0);
        m_pbFortschritt->show();
        // A plain pointer is enough for the worker: m_request is released only after the worker
        // has ended, or after the wait in the destructor.
        TSupportRequest* request = m_request.get();
        // Shared, because the worker goes on after Send has returned. It starts at -1 so that a
        // first report of 0 percent gets through.
        auto last = std::make_shared<std::atomic<int>>(-1);
        RunOnWorker(
            [this, request, last] {
                request->UploadLargeFiles([this, last](const QString& fileName, int percent) {
                    // exchange stores the new value and answers the old one, so repeated values
                    // are dropped: reports of 0, 0, 1 lead to two updates. This keeps the GUI
                    // thread's event queue short.
                    if (last->exchange(percent) == percent)
                        return;
                    // The callback runs on the worker thread, so the update is queued to the
                    // thread of the dialog, which alone may change widgets.
                    QMetaObject::invokeMethod(
                        this, [this, fileName, percent] { ShowLargeFileProgress(fileName, percent); },
                        Qt::QueuedConnection);
                });
            },
            &TFrmSupportDlg::OnLargeFilesDone);
    });
    // An error after the request was created but before a worker exists has no completion handler
    // to end the attempt, so it is ended here and the form unlocked. Once a worker exists, its
    // handler takes care of that.
    if (!started && m_request && !m_worker)
        EndAttempt(false);
}

// Runs `work` on a new thread and then `done` on the GUI thread, with the exception that `work`
// raised or null. One worker at a time: the previous one must have been released.
void TFrmSupportDlg::RunOnWorker(const std::function<void()>& work,
                                 void (TFrmSupportDlg::*done)(std::exception_ptr))
{
    // Written by the worker and read only after the thread has been waited for, so no lock is
    // needed. The exception is carried over because one leaving the thread function would end the
    // program.
    auto error = std::make_shared<std::exception_ptr>();
    m_worker.reset(QThread::create([work, error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    }));
    // Connected before the start, so that even a very short piece of work is noticed. With the
    // dialog as context the handler runs on the GUI thread.
    connect(m_worker.get(), &QThread::finished, this, [this, error, done] {
        GuardEntry([this, error, done] {
            // finished is emitted shortly before the thread has really ended; the wait closes that
            // gap before the QThread is deleted.
            m_worker->wait();
            // Released before `done` is called, as OnLargeFilesDone may start the next worker,
            // which then takes this member.
            m_worker.reset();
            (this->*done)(*error);
        });
    });
    m_worker->start();
}

// Success leads on to the post. A silent abort or a cancel ends the attempt without a message, a
// fatal failure is logged and reported, and any other failure brings a warning and then the post
// with the same request.
void TFrmSupportDlg::OnLargeFilesDone(std::exception_ptr error)
{
    m_lblFortschrittLargeFiles->hide();
    m_lblFortschrittLargeFilesCurrent->hide();
    m_pbFortschritt->hide();
    if (!error) {
        StartPost();
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        EndAttempt(false);
    } catch (const std::exception& e) {
        // After a cancel, the transfer's error is taken as its consequence and not shown to the
        // customer.
        if (m_request->Cancelled()) {
            EndAttempt(false);
        } else if (m_request->LargeFilesFailureIsFatal()) {
            TApplicationSettings::DumpException(QStringLiteral("Error transfering large files"), e);
            TransmissionError(e);
        } else {
            TApplicationSettings::Instance().HandleException(
                QStringLiteral("Es ist ein Fehler beim Upload großer Dateien aufgetreten.") +
                    QLatin1Char('\n') +
                    QStringLiteral(
                        "Nach dem Drücken von OK wird versucht, die Daten mit dem Standardupload zu "
                        "senden."),
                e, false, TExceptionKind::Warning);
            // Has to come before StartPost, which sends this same request, now without the
            // separate transfer.
            m_request->DropLargeFilesTransfer();
            StartPost();
        }
    }
}

// Second stage after a large file upload, or the first one when there is none; it sets the range
// anew because the upload counts in percent and the post in thousandths.
void TFrmSupportDlg::StartPost()
{
    m_pbFortschritt->setRange(0, 1000);
    m_pbFortschritt->setValue(0);
    m_lblFortschritt->show();
    m_pbFortschritt->show();
    TSupportRequest* request = m_request.get();
    auto last = std::make_shared<std::atomic<int>>(-1);
    RunOnWorker(
        [this, request, last] {
            request->Send([this, last](qint64 done, qint64 total) {
                // Multiplied before dividing, so that the integer division keeps the steps: 262144
                // of 1048576 bytes give 250. An unknown total of 0 counts as no progress instead
                // of dividing by zero.
                const int permille = total > 0 ? int(done * 1000 / total) : 0;
                if (last->exchange(permille) == permille)
                    return;
                QMetaObject::invokeMethod(
                    this, [this, done, total] { ShowPostProgress(done, total); }, Qt::QueuedConnection);
            });
        },
        &TFrmSupportDlg::OnPostDone);
}

// The request was sent exactly when no exception came back; only then does the dialog close as
// accepted.
void TFrmSupportDlg::OnPostDone(std::exception_ptr error)
{
    if (!error) {
        EndAttempt(true);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        EndAttempt(false);
    } catch (const std::exception& e) {
        if (m_request->Cancelled())
            EndAttempt(false);
        else
            TransmissionError(e);
    }
}

void TFrmSupportDlg::TransmissionError(const std::exception& e)
{
    // Ends the attempt first, so the form is unlocked and the progress row gone when the message
    // appears. The exception itself is kept alive by the caller's exception_ptr.
    EndAttempt(false);
    TApplicationSettings::Instance().HandleException(
        QStringLiteral("Es ist ein Fehler bei der Übertragung aufgetreten.") + QLatin1Char('\n') +
            QStringLiteral(
                "Bitte stellen Sie sicher dass Sie mit dem Internet verbunden sind und überprüfen die "
                "Internet Einstellungen."),
        e, true, TExceptionKind::Error);
    // Once shown, the button stays for further tries; SetBusy merely disables it during an
    // attempt.
    if (m_showConfigOnError)
        m_btnConfig->show();
}

void TFrmSupportDlg::EndAttempt(bool sent)
{
    // Cleared before the signal and before closing, so that Sending() already answers false to the
    // receivers and a new attempt could begin.
    m_request.reset();
    SetBusy(false);
    // The receivers hear of the result while the dialog is still open. A cancel that came too late
    // to stop a successful request still ends in accept, as `sent` is asked first.
    Q_EMIT SendingFinished(sent);
    if (sent)
        accept();
    else if (m_closeWhenDone)
        QDialog::reject();
}

// Reached by "Abbrechen", by Escape and by closing the window. It does not wait for the worker, so
// the GUI stays responsive; EndAttempt closes the dialog later.
void TFrmSupportDlg::reject()
{
    if (m_request) {
        // The dialog closes once the worker has ended the transfer.
        m_closeWhenDone = true;
        m_request->Cancel();
        return;
    }
    QDialog::reject();
}

void TFrmSupportDlg::ShowPostProgress(qint64 done, qint64 total)
{
    // A queued report that arrives without a running attempt is dropped.
    if (!m_request)
        return;
    // The same thousandths as in StartPost, matching the bar's range of 0 to 1000.
    m_pbFortschritt->setValue(total > 0 ? int(done * 1000 / total) : 0);
}

void TFrmSupportDlg::ShowLargeFileProgress(const QString& fileName, int percent)
{
    if (!m_request)
        return;
    // The label is set only when the next file begins, not with every percent.
    if (fileName != m_currentLargeFile) {
        m_currentLargeFile = fileName;
        m_lblFortschrittLargeFilesCurrent->setText(fileName);
    }
    m_pbFortschritt->setValue(percent);
}

} // namespace kvr
