/*
 * Computes device extents from an open image: image_size measures it, ImageBytes lets the label
 * code read it, and extent shapes each result. Both public functions leave the descriptor open and
 * throw std::system_error when the size can't be had.
 */
#include "velmora/disk_layout.h"

#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/disk_layout.h"
#include "velmora/host/label/image_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

namespace velmora {
namespace {

// The image as the label code reads it, through the descriptor the keeper holds.
class ImageBytes final : public host::ByteSource {
public:
    // Borrows the descriptor, which must stay open as long as this object is used. The size is
    // fixed here and bounds each read.
    ImageBytes(int fd, std::uint64_t size) : fd_{fd}, size_{size} {}

    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        // Testing the offset first keeps the subtraction from wrapping; offset plus length could
        // overflow. A read that crosses the end fails whole.
        return offset <= size_ && out.size() <= size_ - offset &&
               host::read_fully(fd_, offset, out);
    }

private:
    int fd_;
    std::uint64_t size_;
};

// The text in what names the image in the exception's message.
std::uint64_t image_size(int fd, const std::string& what)
{
    struct stat image {};
    if (fstat(fd, &image) != 0)
        throw std::system_error(errno, std::generic_category(), what);
    return static_cast<std::uint64_t>(image.st_size);
}

DeviceExtent extent(std::string suffix, std::uint64_t first_byte, std::uint64_t size,
                    std::uint64_t disk_size)
{
    // An empty extent moves to the end: on a disk of 1000 bytes, a start of 200 with size 0
    // becomes 1000.
    if (size == 0)
        first_byte = disk_size;
    return {std::move(suffix), first_byte, size};
}

} // namespace

std::vector<DeviceExtent> disk_layout(int image_fd, const DiskConfig& disk)
{
    const auto size = image_size(image_fd, "disks/" + disk.name + ".img");
    const ImageBytes bytes{image_fd, size};
    const host::Geometry geometry{static_cast<std::uint32_t>(disk.heads),
                                  static_cast<std::uint32_t>(disk.sectors)};
    std::vector<DeviceExtent> extents;
    // The qualified name calls the label code's function, not this one, which has the same name.
    for (const auto& device : host::disk_layout(bytes, geometry))
        extents.push_back(extent(device.suffix, device.first_byte, device.bytes, size));
    return extents;
}

std::vector<DeviceExtent> optical_layout(int medium_fd)
{
    const auto size = image_size(medium_fd, "the optical disc");
    std::vector<DeviceExtent> extents;
    // The three names differ only in suffix and share one extent. With an empty tray, start and
    // size are both 0.
    for (const char* suffix : {"p0", "s0", "s2"})
        extents.push_back(extent(suffix, 0, size, size));
    return extents;
}

} // namespace velmora
