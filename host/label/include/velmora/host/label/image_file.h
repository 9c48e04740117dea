// A disk image: a regular file read and written with plain file I/O.
#pragma once

#include "velmora/host/label/byte_source.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace velmora::host {

// Reads or writes all the bytes at an offset of an open file, or fails; a short transfer is
// carried on, not taken for the end.
bool read_fully(int fd, std::uint64_t offset, std::span<std::uint8_t> out);
bool write_fully(int fd, std::uint64_t offset, std::span<const std::uint8_t> data);

class ImageFile final : public ByteDevice {
public:
    enum class Access { read, write };

    // Opens an image. Nothing when the path is missing or names anything but a regular file: a
    // device node is never opened, so that no table code can reach a real disk.
    static std::optional<ImageFile> open(const std::string& path, Access access);

    ImageFile(ImageFile&& other) noexcept;
    ImageFile& operator=(ImageFile&& other) noexcept;
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    ~ImageFile() override;

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override;
    bool write(std::uint64_t offset, std::span<const std::uint8_t> data) override;
    bool flush() override;

private:
    ImageFile(int fd, std::uint64_t size) : fd_{fd}, size_{size} {}
    bool fits(std::uint64_t offset, std::size_t length) const;

    int fd_ = -1;
    std::uint64_t size_ = 0;
};

} // namespace velmora::host
