/*
 * Builds the history window and runs its two actions, clearing the file and querying an order's
 * status. A query takes the number from the current entry, checks it, and hands it with a fresh
 * HTTP client to a worker thread; the thread's finished signal leads back to StatusDone on the GUI
 * thread, which shows the answer or the error. m_worker doubles as the busy flag, and m_query
 * numbers the queries so that a late signal of an abandoned one is ignored.
 */
#include "gui/history/frmauftraghistory.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "business/export/auftraghistoryappender.h"
#include "gui/history/auftragstatusworker.h"
#include "platform/net/ihttpclient.h"
#include "settings/application/applicationsettings.h"
#include "system/exception.h"
#include "system/guivalidator.h"
#include "system/logfile.h"
#include "system/prompter.h"

namespace kvr {

TFrmAuftragHistory::TFrmAuftragHistory(QString historyFile, QWidget* parent)
    : QDialog(parent), m_historyFile(std::move(historyFile)),
      m_clientFactory([] { return TApplicationSettings::Instance().PrepareHttpClient(); }),
      m_model(std::make_unique<QStringListModel>())
{
    setWindowTitle(QStringLiteral("Auftragsübersicht"));
    auto* layout = new QVBoxLayout(this);
    m_grid = new QListView(this);
    m_grid->setModel(m_model.get());
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    m_grid->setWordWrap(false);
    m_grid->setSpacing(3);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setFixedPitch(true);
    mono.setPointSize(9);
    m_grid->setFont(mono);
    layout->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    m_btnClear = new QPushButton(QStringLiteral("Verlauf leeren"), this);
    m_btnCheckStatus = new QPushButton(QStringLiteral("Status abfragen"), this);
    m_progress = new QProgressBar(this);
    // An empty range makes the bar a moving busy indicator, since a query reports no progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(160);
    m_progress->setVisible(false);
    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    close->setDefault(true);
    buttons->addWidget(m_btnClear);
    buttons->addWidget(m_btnCheckStatus);
    buttons->addWidget(m_progress);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(m_btnClear, &QPushButton::clicked, this, [this] { GuardEntry([this] { btnClearClick(); }); });
    connect(m_btnCheckStatus, &QPushButton::clicked, this,
            [this] { GuardEntry([this] { btnCheckStatusClick(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    resize(760, 560);
    LoadHistory();
}

TFrmAuftragHistory::~TFrmAuftragHistory()
{
    // Destroying the worker cancels its request and waits for the thread, so it is gone before the
    // members it could signal to.
    m_worker.reset();
    // The model is a member and dies before the base class deletes the child widgets, so the view
    // lets go of it first.
    m_grid->setModel(nullptr);
}

void TFrmAuftragHistory::LoadHistory()
{
    setEnabled(false);
    m_history.Load(m_historyFile);
    m_model->setStringList(m_history.Entries());
    setEnabled(true);
    // An empty history leaves no current entry, and btnCheckStatusClick then returns without
    // asking.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0));
}

void TFrmAuftragHistory::btnClearClick()
{
    if (!AskYesNo(QStringLiteral("Wollen Sie die Auftragsdaten wirklich löschen?"), {}, false))
        return;
    // A file that does not exist counts as cleared already; only a failed removal is an error, and
    // then the list stays as it was.
    if (QFileInfo::exists(m_historyFile) && !QFile::remove(m_historyFile))
        throw Exception(QStringLiteral("Could not delete %1").arg(m_historyFile));
    LoadHistory();
}

void TFrmAuftragHistory::btnCheckStatusClick()
{
    const QModelIndex current = m_grid->currentIndex();
    // A second query would replace m_worker, and destroying the running one would block the GUI
    // until its thread ended.
    if (!current.isValid() || Busy())
        return;
    const QString nummer = TAuftragHistory::ExtractAuftragNr(current.data().toString());
    const QString fehler = TAuftragHistory::CheckAuftragNr(nummer);
    TGuiValidator::Check(fehler.isEmpty(), m_grid, IPrompter::Kind::Warning, fehler);

    m_worker = std::make_unique<TAuftragStatusWorker>(nummer, m_clientFactory());
    // The end of a query given up on closing may arrive after a new one started; only the current counts.
    const int query = ++m_query;
    // Connected before start, so that even a query that ends at once is noticed. The signal comes
    // from the worker thread and is queued to this dialog, which is why it can arrive after its
    // worker is gone.
    connect(m_worker.get(), &QThread::finished, this, [this, query] {
        if (query == m_query)
            StatusDone();
    });
    SetBusy(true);
    m_worker->start();
}

void TFrmAuftragHistory::StatusDone()
{
    // Taking the worker out of the member ends the busy state before a message box opens; the
    // worker itself lives until this method returns, as the lambda below still reads it.
    const std::unique_ptr<TAuftragStatusWorker> worker = std::move(m_worker);
    SetBusy(false);
    if (!worker || worker->Cancelled())
        return;
    GuardEntry([&worker] {
        // The error caught on the worker thread is raised again here, inside GuardEntry, and no
        // status is read in that case.
        if (worker->Error())
            std::rethrow_exception(worker->Error());
        const TAuftragServerStatus status = worker->Status();
        const QString text = TAuftragHistory::StatusText(status, worker->AuftragNr());
        if (status == TAuftragServerStatus::Unbekannt)
            ShowWarning(text);
        else
            ShowInformation(text);
    });
}

void TFrmAuftragHistory::SetBusy(bool busy)
{
    m_btnCheckStatus->setEnabled(!busy);
    m_btnClear->setEnabled(!busy);
    m_progress->setVisible(busy);
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void TFrmAuftragHistory::done(int result)
{
    // A running query ends with the window; its answer is no longer wanted.
    ++m_query;
    // The new number set above makes a finished signal already queued miss its match: a query
    // started as 1 now meets 2 and StatusDone is not called. The reset waits for the thread to
    // end.
    m_worker.reset();
    SetBusy(false);
    QDialog::done(result);
}

void TFrmAuftragHistory::Execute(QWidget* parent)
{
    TFrmAuftragHistory dialog(TAuftragHistoryAppender().HistoryFilename(), parent);
    dialog.exec();
}

} // namespace kvr
