#pragma once

// The predicted size and time of an order's upload.

#include <cstdint>

#include "business/order/auftraguploadpositionlist.h"

namespace kvr {

/// Predicts how much an upload sends (after the image optimisation) and how long it takes, and how
/// much of it is sent already. All sizes are KB, rounded from bytes with halves to even.
class TAuftragUploadVorhersage
{
public:
    /// Sets the predicted size over all positions, the sent size of the positions 0..`index` (none for
    /// -1) and the actual size of the files as they were when the positions were made.
    void Calculate(const TAuftragUploadPositionList& positions, int index);

    std::int64_t PredictedSize() const { return m_predictedSize; }
    std::int64_t SentSize() const { return m_sentSize; }
    std::int64_t ActualSize() const { return m_actualSize; }

    /// Seconds the predicted size needs at 64 kbit/s, rounded.
    std::int64_t EstimatedUploadSeconds() const;
    /// The same as a time span in days, as date-time values count.
    double EstimatedUploadTime() const;

    /// The KB one position will send: its file size, or less when the lab's transfer-size table
    /// names a smaller size for its format and the optimisation applies to it.
    static std::int64_t PredictPositionSize(const TAuftragUploadPosition& position);
    static std::int64_t PredictTotal(const TAuftragUploadPositionList& positions);
    static std::int64_t CalcSentSize(const TAuftragUploadPositionList& positions, int index);
    static std::int64_t CalcActualSize(const TAuftragUploadPositionList& positions);
    /// KB of a byte count, rounded with halves to even.
    static std::int64_t BytesToKb(std::int64_t bytes);

private:
    std::int64_t m_predictedSize = 0;
    std::int64_t m_sentSize = 0;
    std::int64_t m_actualSize = 0;
};

} // namespace kvr
