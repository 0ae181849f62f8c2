#pragma once

// Reading numbers and bytes of an untrusted file without ever leaving it.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QIODevice>

namespace kvr {

/// Reads at absolute positions of a device; every read that would reach outside the device answers
/// nothing instead. Multi-byte numbers follow the byte order set (little-endian unless told).
class TBoundedReader
{
public:
    explicit TBoundedReader(QIODevice& device) : m_device(device), m_size(device.size()) {}

    qint64 Size() const { return m_size; }
    void SetBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }
    bool BigEndian() const { return m_bigEndian; }

    /// True when `count` bytes at `position` lie inside the device.
    bool Contains(qint64 position, qint64 count) const;
    /// `count` bytes at `position`, or nothing when they reach outside.
    std::optional<QByteArray> Bytes(qint64 position, qint64 count);
    std::optional<std::uint8_t> Byte(qint64 position);
    std::optional<std::uint16_t> Word(qint64 position);
    std::optional<std::uint32_t> Long(qint64 position);

private:
    QIODevice& m_device;
    qint64 m_size;
    bool m_bigEndian = false;
};

} // namespace kvr
