#pragma once

// The running number in front of the image file names of an order.

#include <atomic>

namespace kvr {

/// Hands out 1, 2, 3, ... for the names of the files copied into an order ("7-image.jpg"); reset at
/// the start of each order and set past the numbers of a restored cart. Lives in memory only.
class TAuftragFilenameNummernkreis
{
public:
    void SetValue(int value) { m_value.store(value); }
    /// The counter after adding 1.
    int Next() { return m_value.fetch_add(1) + 1; }
    void Reset() { m_value.store(0); }
    int Value() const { return m_value.load(); }

private:
    std::atomic<int> m_value{0};
};

} // namespace kvr
