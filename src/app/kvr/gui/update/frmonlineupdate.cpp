/*
 * Shows the chosen online update tasks as rows of a grid and runs them in a worker thread. The
 * first show queues Start, the end of the thread leads to RunFinished, and that either accepts the
 * dialog or opens the error panel, from where Retry starts again. A non-null m_thread marks a run
 * under way: it blocks a second start and keeps the window from being closed. The owner call
 * carries work from the run to the dialog's thread, where the widgets live.
 */
#include "app/kvr/gui/update/frmonlineupdate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "app/kvr/gui/update/frmagbupdatedlg.h"
#include "app/kvr/gui/update/frmnews.h"
#include "app/kvr/gui/update/frmupdatedlg.h"
#include "app/kvr/gui/workflow/mainwindowdialogs.h"
#include "business/transfer/ownerthreadcall.h"
#include "system/exception.h"

namespace kvr {

namespace {

// Both roles are stored on the item in column 0; column 1 holds only the text.
constexpr int kTaskRole = Qt::UserRole + 1;
constexpr int kStatusRole = Qt::UserRole + 2;

// A pending task gets an empty icon, which also wipes the old icon when a retry resets the row.
QIcon StatusIcon(const QStyle& style, TOnlineUpdateStatus status)
{
    switch (status) {
    case TOnlineUpdateStatus::Running:
        return style.standardIcon(QStyle::SP_BrowserReload);
    case TOnlineUpdateStatus::UpToDate:
        return style.standardIcon(QStyle::SP_DialogApplyButton);
    case TOnlineUpdateStatus::Done:
        return style.standardIcon(QStyle::SP_DialogYesButton);
    case TOnlineUpdateStatus::Failed:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case TOnlineUpdateStatus::Pending:
        break;
    }
    return {};
}

} // namespace

TFrmOnlineUpdate::TFrmOnlineUpdate(TOnlineUpdateTasks tasks, IMainWindowDialogs* dialogs, TAuftrag* auftrag,
                                   QWidget* parent)
    : QDialog(parent), m_run(std::make_unique<TOnlineUpdateRun>(tasks, *this)),
      m_ownerCall(std::make_unique<TOwnerThreadCall>(*this)), m_dialogs(dialogs), m_auftrag(auftrag)
{
    setWindowTitle(QStringLiteral("Online Update"));
    setObjectName(QStringLiteral("FrmOnlineUpdate"));
    m_run->SetOwnerCall([this](const std::function<void()>& work) { m_ownerCall->Call(work); });

    m_model = new QStandardItemModel(0, 2, this);
    m_model->setHorizontalHeaderLabels({QString(), QStringLiteral("Bezeichnung")});
    for (const TOnlineUpdateTasks task : OnlineUpdateTask::All) {
        // Only chosen tasks get a row, in the order of the full list. SetTaskStatus throws for a
        // task that has none.
        if (!(tasks & task))
            continue;
        auto* icon = new QStandardItem;
        icon->setData(int(task), kTaskRole);
        icon->setData(int(TOnlineUpdateStatus::Pending), kStatusRole);
        auto* text = new QStandardItem(OnlineUpdateTask::Label(task));
        icon->setEditable(false);
        text->setEditable(false);
        m_model->appendRow({icon, text});
    }
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdStatus"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setShowGrid(false);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_grid->horizontalHeader()->resizeSection(0, 28);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Makes room for all rows without scrolling: with a header of 25 pixels and three rows of 30,
    // the minimum height is 25 + 90 + 4 = 119.
    m_grid->setMinimumSize(380, m_grid->horizontalHeader()->sizeHint().height() +
                                    m_model->rowCount() * m_grid->verticalHeader()->defaultSectionSize() + 4);

    m_errorPanel = new QWidget(this);
    m_lblError = new QLabel(QStringLiteral("Fehler"), m_errorPanel);
    m_lblError->setObjectName(QStringLiteral("lblError"));
    m_edtError = new QPlainTextEdit(m_errorPanel);
    m_edtError->setObjectName(QStringLiteral("edtError"));
    m_edtError->setReadOnly(true);
    m_edtError->setFixedHeight(90);
    m_btnRetry = new QPushButton(QStringLiteral("&Wiederholen"), m_errorPanel);
    m_btnRetry->setObjectName(QStringLiteral("btnRetry"));
    m_btnConfig = new QPushButton(QStringLiteral("&Einstellungen"), m_errorPanel);
    m_btnConfig->setObjectName(QStringLiteral("btnConfig"));
    m_btnConfig->setEnabled(m_dialogs != nullptr);
    m_btnCancel = new QPushButton(QStringLiteral("&Abbrechen"), m_errorPanel);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnConfig);
    buttons->addStretch();
    buttons->addWidget(m_btnRetry);
    buttons->addWidget(m_btnCancel);
    auto* errorLayout = new QVBoxLayout(m_errorPanel);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(m_lblError);
    errorLayout->addWidget(m_edtError);
    errorLayout->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(m_errorPanel);
    // Ties the dialog to its size hint, so it grows when the error panel appears and shrinks when
    // the panel is hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ShowError(false);

    connect(m_btnRetry, &QPushButton::clicked, this, [this] { GuardEntry([this] { Retry(); }); });
    connect(m_btnConfig, &QPushButton::clicked, this, [this] { GuardEntry([this] { OpenConfig(); }); });
    // Calls the base class directly, past the override below. That is possible because the panel
    // is visible only between runs, when no thread exists.
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
}

TFrmOnlineUpdate::~TFrmOnlineUpdate()
{
    // The worker uses m_run and m_result, so it must have ended before the members go. Abandon has
    // to come before wait(): a worker that waits for a call into this thread would never return
    // while this thread is blocked here.
    if (m_thread) {
        m_run->Cancel();
        m_ownerCall->Abandon();
        m_thread->wait();
        delete m_thread;
    }
}

void TFrmOnlineUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer lets the show event finish before the run begins. m_started stays set
    // afterwards, so hiding and showing the dialog again does not start another run.
    if (!m_started)
        QTimer::singleShot(0, this, [this] { Start(); });
}

void TFrmOnlineUpdate::Start()
{
    if (m_thread)
        return;
    m_started = true;
    ShowError(false);
    // The worker writes m_result without a lock; that holds because RunFinished reads it only
    // after wait().
    m_thread = QThread::create([this] { m_result = m_run->Run(); });
    // The signal is emitted in the worker thread, and with the dialog as context the handler is
    // queued to the dialog's own thread.
    connect(m_thread, &QThread::finished, this, [this] { RunFinished(); });
    m_thread->start();
}

void TFrmOnlineUpdate::RunFinished()
{
    // The finished signal comes shortly before the thread has really ended, and deleting a QThread
    // that still runs aborts the program. Resetting the pointer allows the next Start and lets
    // reject() work again.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (!m_result.ok) {
        ShowError(true, m_result.errorText);
        return;
    }
    // The finished rows stay in view for a moment; a successful retry closes at once.
    QTimer::singleShot(m_retried ? 0 : 500, this, [this] { accept(); });
}

void TFrmOnlineUpdate::Retry()
{
    // Every row goes back to pending, including those that had succeeded, because the retry runs
    // the whole task set again. The empty detail also removes the text of the failed attempt.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const auto task = TOnlineUpdateTasks(m_model->item(row, 0)->data(kTaskRole).toInt());
        SetTaskStatus(task, TOnlineUpdateStatus::Pending, QString());
    }
    m_retried = true;
    Start();
}

void TFrmOnlineUpdate::OpenConfig()
{
    // The next run prepares its client from the settings again, so a changed proxy takes effect.
    if (m_dialogs)
        m_dialogs->ShowSetup(2, m_auftrag);
}

// Escape and the window's close button both end up here.
void TFrmOnlineUpdate::reject()
{
    // While the run works the window stays; its cancel is offered with the error.
    if (!m_thread)
        QDialog::reject();
}

void TFrmOnlineUpdate::ShowError(bool visible, const QString& text)
{
    m_edtError->setPlainText(text);
    m_errorPanel->setVisible(visible);
}

bool TFrmOnlineUpdate::IsErrorShown() const
{
    // Asks for the panel's own hidden flag: isVisible() would also be false while the dialog
    // itself is not on screen.
    return !m_errorPanel->isHidden();
}

int TFrmOnlineUpdate::RowOf(TOnlineUpdateTasks task) const
{
    // The match is exact, so a task must be given alone; two tasks combined with "|" find no row
    // and give -1.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (TOnlineUpdateTasks(m_model->item(row, 0)->data(kTaskRole).toInt()) == task)
            return row;
    return -1;
}

QString TFrmOnlineUpdate::RowText(TOnlineUpdateTasks task) const
{
    const int row = RowOf(task);
    return row < 0 ? QString() : m_model->item(row, 1)->text();
}

TOnlineUpdateStatus TFrmOnlineUpdate::RowStatus(TOnlineUpdateTasks task) const
{
    const int row = RowOf(task);
    // A task without a row reads as pending, so this answer alone does not tell whether the task
    // was chosen.
    return row < 0 ? TOnlineUpdateStatus::Pending
                   : TOnlineUpdateStatus(m_model->item(row, 0)->data(kStatusRole).toInt());
}

void TFrmOnlineUpdate::SetTaskStatus(TOnlineUpdateTasks task, TOnlineUpdateStatus status,
                                     const QString& detail)
{
    const int row = RowOf(task);
    // Unlike the two readers above, a status for a task that was not chosen is treated as an
    // error.
    if (row < 0)
        throw Exception(QStringLiteral("Status %1 not found").arg(task));
    m_model->item(row, 0)->setData(int(status), kStatusRole);
    m_model->item(row, 0)->setIcon(StatusIcon(*style(), status));
    // The text is rebuilt from the label each time, so details replace one another: "Label - a"
    // followed by detail "b" gives "Label - b", and an empty detail gives "Label".
    QString text = OnlineUpdateTask::Label(task);
    if (!detail.isEmpty())
        text += QStringLiteral(" - ") + detail;
    m_model->item(row, 1)->setText(text);
}

bool TFrmOnlineUpdate::ShowProgramUpdate(bool required)
{
    TFrmUpdateDlg dialog(this);
    // Only reports the answer; the request to end the program is made separately in
    // TerminateApplication.
    return dialog.ShowUpdate(required) == TFrmUpdateDlg::Result::Yes;
}

bool TFrmOnlineUpdate::ConfirmAgb()
{
    TFrmAgbUpdateDlg dialog(this);
    // Must come before exec(): it fills in the lab's name and disables OK until the box is ticked.
    dialog.Prepare();
    return dialog.exec() == QDialog::Accepted;
}

void TFrmOnlineUpdate::ShowNews()
{
    // False selects the program's own news window, which is shared and not a child of this dialog,
    // so it stays open after the dialog closes.
    TFrmNews::Instance().ShowNews(false);
}

void TFrmOnlineUpdate::TerminateApplication()
{
    TFrmUpdateDlg::RequestProgramEnd();
}

} // namespace kvr
