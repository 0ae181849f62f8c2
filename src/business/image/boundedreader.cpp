/*
 * Reads bytes and integers at absolute positions, with a range check before the device is touched.
 * Word and Byte build on Bytes, and Long on Word, so a failure at the bottom comes up as nullopt.
 */
#include "business/image/boundedreader.h"

namespace kvr {

bool TBoundedReader::Contains(qint64 position, qint64 count) const
{
    // Subtracting from m_size avoids the overflow that position + count could cause. With size 10
    // and position 8, a count of 2 fits and 3 does not; position 10 with count 0 is still inside.
    return position >= 0 && count >= 0 && position <= m_size && count <= m_size - position;
}

std::optional<QByteArray> TBoundedReader::Bytes(qint64 position, qint64 count)
{
    if (!Contains(position, count) || !m_device.seek(position))
        return std::nullopt;
    QByteArray data = m_device.read(count);
    // A device can deliver less than its size promised, and a short block counts as failure.
    if (data.size() != count)
        return std::nullopt;
    return data;
}

std::optional<std::uint8_t> TBoundedReader::Byte(qint64 position)
{
    const auto data = Bytes(position, 1);
    if (!data)
        return std::nullopt;
    return static_cast<std::uint8_t>(data->at(0));
}

std::optional<std::uint16_t> TBoundedReader::Word(qint64 position)
{
    const auto data = Bytes(position, 2);
    if (!data)
        return std::nullopt;
    const auto b0 = static_cast<std::uint8_t>(data->at(0));
    const auto b1 = static_cast<std::uint8_t>(data->at(1));
    return static_cast<std::uint16_t>(m_bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0);
}

std::optional<std::uint32_t> TBoundedReader::Long(qint64 position)
{
    const auto first = Word(position);
    const auto second = Word(position + 2);
    if (!first || !second)
        return std::nullopt;
    // The bytes 01 02 03 04 give 0x01020304 in big-endian order and 0x04030201 in little-endian
    // order; Word has already ordered the bytes within each half.
    return m_bigEndian ? (std::uint32_t(*first) << 16) | *second : (std::uint32_t(*second) << 16) | *first;
}

} // namespace kvr
