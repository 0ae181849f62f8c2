#pragma once

// The history window.

#include <functional>
#include <memory>

#include <QDialog>

#include "gui/history/auftraghistory.h"

class QListView;
class QProgressBar;
class QPushButton;
class QStringListModel;

namespace kvr {

class IHttpClient;
class TAuftragStatusWorker;

/// "Auftragsübersicht": the entries of the order history, newest first, in a fixed font so that their
/// columns line up; it empties the history and asks the lab for the state of the chosen order on a
/// worker thread, while the window stays usable. Closing it ends a running query.
class TFrmAuftragHistory : public QDialog
{
public:
    using TClientFactory = std::function<std::unique_ptr<IHttpClient>()>;

    /// Lists the history file `historyFile`.
    explicit TFrmAuftragHistory(QString historyFile, QWidget* parent = nullptr);
    ~TFrmAuftragHistory() override;

    /// Reads the history file anew; the first entry becomes current.
    void LoadHistory();
    /// "Verlauf leeren": after a Yes the history file is deleted and the list reloaded.
    void btnClearClick();
    /// "Status abfragen" for the current entry.
    void btnCheckStatusClick();

    /// A status query is running.
    bool Busy() const { return m_worker != nullptr; }
    const TAuftragHistory& History() const { return m_history; }
    QListView& Grid() { return *m_grid; }
    /// The HTTP client of each status query (tests); by default prepared from the application settings.
    void SetClientFactory(TClientFactory factory) { m_clientFactory = std::move(factory); }

    void done(int result) override;

    /// Shows the history of the user's home folder modally over `parent`.
    static void Execute(QWidget* parent);

private:
    void StatusDone();
    void SetBusy(bool busy);

    QString m_historyFile;
    TAuftragHistory m_history;
    TClientFactory m_clientFactory;
    std::unique_ptr<TAuftragStatusWorker> m_worker;
    int m_query = 0;
    std::unique_ptr<QStringListModel> m_model;
    QListView* m_grid = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnCheckStatus = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace kvr
