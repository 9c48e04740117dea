/*
 * Opens an existing regular file as a disk image and moves byte ranges in and out of it by
 * absolute offset. open records the size once from the opened descriptor, and read and write check
 * each range against that size first, so a write through this class stays within the recorded
 * size. The object owns its descriptor: a move hands it over and leaves -1 behind, which the
 * destructor and the move assignment take as nothing to close.
 */
#include "velmora/host/label/image_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmora::host {
namespace {

// Non-blocking, so that a name swapped for a pipe between the two checks cannot hang the open.
int open_flags(ImageFile::Access access)
{
    return (access == ImageFile::Access::write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
}

bool is_regular(const struct stat& status)
{
    return S_ISREG(status.st_mode);
}

} // namespace

std::optional<ImageFile> ImageFile::open(const std::string& path, Access access)
{
    // Checked before the open, because opening some device nodes already acts on the device.
    struct stat named {};
    if (stat(path.c_str(), &named) != 0 || !is_regular(named))
        return std::nullopt;
    const int fd = ::open(path.c_str(), open_flags(access));
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    // The name may lead to another file by now, so the descriptor itself is checked. No ImageFile
    // owns it yet, hence the close by hand.
    if (fstat(fd, &opened) != 0 || !is_regular(opened)) {
        ::close(fd);
        return std::nullopt;
    }
    return ImageFile{fd, static_cast<std::uint64_t>(opened.st_size)};
}

ImageFile::ImageFile(ImageFile&& other) noexcept
    : fd_{std::exchange(other.fd_, -1)}, size_{other.size_}
{
}

ImageFile& ImageFile::operator=(ImageFile&& other) noexcept
{
    // Without this test a self-assignment would close the descriptor that it has to keep.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

ImageFile::~ImageFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ImageFile::fits(std::uint64_t offset, std::size_t length) const
{
    // Subtracts rather than adds, so that a huge offset cannot wrap. With a size of 1024, offset
    // 1000 takes 24 bytes but not 25.
    return offset <= size_ && length <= size_ - offset;
}

bool read_fully(int fd, std::uint64_t offset, std::span<std::uint8_t> out)
{
    for (std::size_t done = 0; done < out.size();) {
        const auto got =
            pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the file ended before the range did, as when it shrank after the open.
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

bool write_fully(int fd, std::uint64_t offset, std::span<const std::uint8_t> data)
{
    for (std::size_t done = 0; done < data.size();) {
        const auto put =
            pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool ImageFile::read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    return fits(offset, out.size()) && read_fully(fd_, offset, out);
}

bool ImageFile::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    return fits(offset, data.size()) && write_fully(fd_, offset, data);
}

bool ImageFile::flush()
{
    return fdatasync(fd_) == 0;
}

} // namespace velmora::host
