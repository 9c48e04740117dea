#include "sparse_disk.h"

#include <algorithm>

namespace velmora::fuzz {
namespace {

// Enough sectors to hold a partition, and few enough that a size in bytes cannot overflow.
constexpr std::uint64_t smallest_disk = 1;
constexpr std::uint64_t largest_disk = std::uint64_t{1} << 40;

std::uint64_t little_endian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t at = bytes.size(); at-- > 0;)
        value = value << 8 | bytes[at];
    return value;
}

} // namespace

SparseDisk SparseDisk::from_input(std::span<const std::uint8_t> input)
{
    constexpr std::size_t size_field = 8;
    constexpr std::size_t sector_field = 4;
    const auto head = input.first(std::min(input.size(), size_field));
    SparseDisk disk{std::clamp(little_endian(head), smallest_disk, largest_disk)};
    input = input.subspan(head.size());
    while (input.size() >= sector_field) {
        const auto sector = little_endian(input.first(sector_field));
        input = input.subspan(sector_field);
        const auto bytes = input.first(std::min(input.size(), sector_bytes));
        disk.put(sector, bytes);
        input = input.subspan(bytes.size());
    }
    return disk;
}

void SparseDisk::put(std::uint64_t sector, std::span<const std::uint8_t> bytes)
{
    auto& stored = sectors_[sector];
    stored.fill(0);
    std::copy_n(bytes.begin(), std::min(bytes.size(), sector_bytes), stored.begin());
}

bool SparseDisk::read(std::uint64_t offset, std::span<std::uint8_t> out) const
{
    if (offset > size_ || out.size() > size_ - offset)
        return false;
    for (std::size_t done = 0; done < out.size();) {
        const auto at = offset + done;
        const auto within = at % sector_bytes;
        const auto length = std::min(out.size() - done, sector_bytes - within);
        const auto found = sectors_.find(at / sector_bytes);
        if (found == sectors_.end())
            std::fill_n(out.begin() + done, length, 0);
        else
            std::copy_n(found->second.begin() + within, length, out.begin() + done);
        done += length;
    }
    return true;
}

bool SparseDisk::write(std::uint64_t offset, std::span<const std::uint8_t> data)
{
    if (offset > size_ || data.size() > size_ - offset)
        return false;
    for (std::size_t done = 0; done < data.size();) {
        const auto at = offset + done;
        const auto within = at % sector_bytes;
        const auto length = std::min(data.size() - done, sector_bytes - within);
        auto [found, added] = sectors_.try_emplace(at / sector_bytes);
        if (added)
            found->second.fill(0);
        std::copy_n(data.begin() + done, length, found->second.begin() + within);
        done += length;
    }
    return true;
}

} // namespace velmora::fuzz
