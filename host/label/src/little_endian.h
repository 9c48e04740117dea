// Fields of on-disk records, all of them little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora::host {

inline std::uint16_t get_le16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // The caller keeps at + 1 within the span. The bytes widen to int before the shift, so 55 AA
    // gives 0x55 | 0xAA00 = 0xAA55.
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

inline std::uint32_t get_le32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Each half is widened before its shift; as a promoted int, a high half from 0x8000 up would
    // reach the sign bit.
    return std::uint32_t{get_le16(bytes, at)} | std::uint32_t{get_le16(bytes, at + 2)} << 16;
}

inline std::uint64_t get_le64(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint64_t{get_le32(bytes, at)} | std::uint64_t{get_le32(bytes, at + 4)} << 32;
}

inline void put_le16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    // The cast keeps the low byte: 0xAA55 is stored as 55, then AA.
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void put_le32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    put_le16(bytes, at, static_cast<std::uint16_t>(value));
    put_le16(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace velmora::host
