#pragma once

// Keeps the upload image optimiser one file ahead of a transfer loop.

#include <memory>

#include "business/transfer/auftragsenderimageoptimizerthread.h"

namespace kvr {

class TAuftragUploadPosition;

/// Prepares the next file of a transfer on its own thread while the current one is sent or copied:
/// Start() begins on a position, Wait() waits for it and raises its error. Whatever way the loop
/// ends, no optimiser outlives it: Abandon() or the destructor cancels when asked and waits.
class TImageOptimizerAhead
{
public:
    explicit TImageOptimizerAhead(const TImageOptimizerSettings& settings) : m_settings(settings) {}
    ~TImageOptimizerAhead() { Abandon(false); }
    TImageOptimizerAhead(const TImageOptimizerAhead&) = delete;
    TImageOptimizerAhead& operator=(const TImageOptimizerAhead&) = delete;

    /// Whether images are reduced at all (otherwise the optimiser only copies or renames).
    bool Optimizes() const { return m_settings.optimize; }
    /// Whether an optimiser was started and not yet waited for.
    bool Running() const { return m_optimizer != nullptr; }

    void Start(TAuftragUploadPosition& position);
    /// Waits for the running optimiser; raises "Error in ImageOptimizerThread: <text>" when it failed.
    void Wait();
    /// Stops waiting for a result: cancels the running optimiser when `cancel` is set, then waits.
    void Abandon(bool cancel);

private:
    const TImageOptimizerSettings& m_settings;
    std::unique_ptr<TAuftragSenderImageOptimizerThread> m_optimizer;
};

} // namespace kvr
