// The bytes of one disk, as the table and label code sees them: a size and reads and writes at
// byte offsets. An image file is one such disk; a test or a fuzz target may bring its own.
#pragma once

#include <cstdint>
#include <span>

namespace velmora::host {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    // The disk's size in bytes. Only whole 512-byte sectors of it count as sectors.
    virtual std::uint64_t size() const = 0;
    // Fills `out` with the bytes from `offset` on; false when they cannot all be read.
    virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
};

// A disk that can be written too. A write never makes the disk larger: bytes that would land
// past its end are refused, not appended.
class ByteDevice : public ByteSource {
public:
    virtual bool write(std::uint64_t offset, std::span<const std::uint8_t> data) = 0;
    // Makes what was written reach the file itself, so that every device over it sees the same
    // bytes.
    virtual bool flush() = 0;
};

} // namespace velmora::host
