/*
 * Runs one status query on its own thread and keeps a failure as an exception pointer, because an
 * exception leaving run would end the program.
 */
#include "gui/history/auftragstatusworker.h"

#include "platform/net/ihttpclient.h"

namespace kvr {

TAuftragStatusWorker::TAuftragStatusWorker(QString auftragNr, std::unique_ptr<IHttpClient> client)
    : m_auftragNr(std::move(auftragNr)), m_client(std::move(client))
{
}

TAuftragStatusWorker::~TAuftragStatusWorker()
{
    // Cancelling first spares wait the rest of the request.
    Cancel();
    wait();
}

void TAuftragStatusWorker::Cancel()
{
    m_cancelled = true;
    m_client->Cancel();
}

void TAuftragStatusWorker::run()
{
    try {
        m_query.Execute(m_auftragNr, *m_client);
    } catch (...) {
        m_error = std::current_exception();
    }
}

} // namespace kvr
