#pragma once

// The window of the online update.

#include <memory>

#include <QDialog>

#include "app/kvr/business/update/ionlineupdateui.h"
#include "app/kvr/business/update/onlineupdaterun.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QThread;

namespace kvr {

class IMainWindowDialogs;
class TAuftrag;
class TOwnerThreadCall;

/// "Online Update": one row per requested task, worked through on a worker thread while the window
/// keeps painting; after a failure the error with retry, the internet settings and cancel.
class TFrmOnlineUpdate : public QDialog, public IOnlineUpdateUi
{
    Q_OBJECT

public:
    /// `dialogs` opens the settings (may be null: no settings button); `auftrag` is the open order.
    TFrmOnlineUpdate(TOnlineUpdateTasks tasks, IMainWindowDialogs* dialogs, TAuftrag* auftrag,
                     QWidget* parent = nullptr);
    ~TFrmOnlineUpdate() override;

    /// Starts the run (done by showing the window).
    void Start();
    bool IsRunning() const { return m_thread != nullptr; }
    TOnlineUpdateTasks DoneTasks() const { return m_run->Done(); }
    TOnlineUpdateRun& Run() { return *m_run; }
    /// The text of the row of `task` and its status.
    QString RowText(TOnlineUpdateTasks task) const;
    TOnlineUpdateStatus RowStatus(TOnlineUpdateTasks task) const;
    bool IsErrorShown() const;

    void SetTaskStatus(TOnlineUpdateTasks task, TOnlineUpdateStatus status, const QString& detail) override;
    bool ShowProgramUpdate(bool required) override;
    bool ConfirmAgb() override;
    void ShowNews() override;
    void TerminateApplication() override;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int RowOf(TOnlineUpdateTasks task) const;
    void RunFinished();
    void ShowError(bool visible, const QString& text = {});
    void Retry();
    void OpenConfig();

    std::unique_ptr<TOnlineUpdateRun> m_run;
    std::unique_ptr<TOwnerThreadCall> m_ownerCall;
    IMainWindowDialogs* m_dialogs;
    TAuftrag* m_auftrag;
    QThread* m_thread = nullptr;
    TOnlineUpdateRunResult m_result;
    bool m_started = false;
    bool m_retried = false;
    QStandardItemModel* m_model;
    QTableView* m_grid;
    QWidget* m_errorPanel;
    QLabel* m_lblError;
    QPlainTextEdit* m_edtError;
    QPushButton* m_btnRetry;
    QPushButton* m_btnConfig;
    QPushButton* m_btnCancel;
};

} // namespace kvr
