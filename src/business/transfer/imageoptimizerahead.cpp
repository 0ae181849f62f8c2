/*
 * Holds at most one running optimiser: Start first waits for the previous one and drops its error,
 * and Wait and Abandon both leave the slot empty.
 */
#include "business/transfer/imageoptimizerahead.h"

#include "system/exception.h"

namespace kvr {

void TImageOptimizerAhead::Start(TAuftragUploadPosition& position)
{
    Abandon(false);
    m_optimizer = TAuftragSenderImageOptimizerThread::StartFor(position, m_settings);
}

void TImageOptimizerAhead::Wait()
{
    if (!m_optimizer)
        return;
    // Taking ownership first makes Running() false even when the error below is thrown.
    const std::unique_ptr<TAuftragSenderImageOptimizerThread> optimizer = std::move(m_optimizer);
    optimizer->wait();
    if (optimizer->Error())
        throw Exception(QStringLiteral("Error in ImageOptimizerThread: ") + optimizer->ErrorText());
}

void TImageOptimizerAhead::Abandon(bool cancel)
{
    if (!m_optimizer)
        return;
    if (cancel)
        m_optimizer->Cancel();
    m_optimizer->wait();
    m_optimizer.reset();
}

} // namespace kvr
