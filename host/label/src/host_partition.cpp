#include "host_partition.h"

#include "sector.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace velmora::host {
namespace {

constexpr std::uint64_t smallest_page = 4096;
constexpr std::uint64_t largest_page = std::uint64_t{8} << 20;
// The signature fills the last ten bytes of the page; version 1's begins with these nine.
constexpr std::size_t signature_bytes = 10;
constexpr std::string_view swap_version_0 = "SWAP-SPACE";
constexpr std::string_view swap_version_1 = "SWAPSPACE";

bool page_ends_in_swap_signature(const ByteSource& disk, std::uint64_t page_end)
{
    std::array<std::uint8_t, signature_bytes> tail{};
    if (!disk.read(page_end - signature_bytes, tail))
        return false;
    const std::string_view text{reinterpret_cast<const char*>(tail.data()), tail.size()};
    return text == swap_version_0 || text.starts_with(swap_version_1);
}

template <typename Entries>
std::optional<Partition> host_partition_among(const ByteSource& disk, const Entries& entries)
{
    const auto of_type = [&](std::uint8_t type) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const auto& entry) { return entry.used() && entry.type == type; });
    };
    if (const auto host = of_type(type_host); host != entries.end())
        return *host;
    // The older type is shared with Linux swap, and only one of the two can be in one partition.
    for (const auto& entry : entries) {
        if (entry.used() && entry.type == type_host_legacy && !holds_linux_swap(disk, entry))
            return entry;
    }
    return std::nullopt;
}

} // namespace

bool holds_linux_swap(const ByteSource& disk, const Partition& partition)
{
    const auto start = partition.first * sector_bytes;
    const auto bytes = partition.count * sector_bytes;
    for (auto page = smallest_page; page <= largest_page && page <= bytes; page *= 2) {
        if (page_ends_in_swap_signature(disk, start + page))
            return true;
    }
    return false;
}

// The primaries are looked at first; the host partition may also be a logical one.
std::optional<Partition> host_partition(const ByteSource& disk, const PartitionTable& table)
{
    if (auto primary = host_partition_among(disk, table.primary))
        return primary;
    return host_partition_among(disk, table.logical);
}

} // namespace velmora::host
