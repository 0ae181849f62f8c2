#pragma once

// The status query of one order on a worker thread.

#include <atomic>
#include <exception>
#include <memory>

#include <QThread>

#include "business/export/auftragstatusquery.h"

namespace kvr {

class IHttpClient;

/// Asks the lab's order service for the state of one order off the GUI thread; `finished` tells the
/// owner, who reads Status or the error. Cancel ends the request at once.
class TAuftragStatusWorker : public QThread
{
public:
    /// `client` is prepared on the caller's thread; the worker owns it.
    TAuftragStatusWorker(QString auftragNr, std::unique_ptr<IHttpClient> client);
    ~TAuftragStatusWorker() override;

    void Cancel();
    const QString& AuftragNr() const { return m_auftragNr; }
    TAuftragServerStatus Status() const { return m_query.Status(); }
    /// The error of the request; null when it succeeded.
    std::exception_ptr Error() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }

protected:
    void run() override;

private:
    QString m_auftragNr;
    std::unique_ptr<IHttpClient> m_client;
    TAuftragStatusQuery m_query;
    std::exception_ptr m_error;
    std::atomic<bool> m_cancelled{false};
};

} // namespace kvr
