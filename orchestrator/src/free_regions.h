// Free regions of a disk, a partition or a slice area, and the choice of one for a new entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmora::maestral {

struct Region {
    std::uint64_t start;
    std::uint64_t size;
};

// At most Capacity regions, in disk order; one appended beyond that is dropped.
template <std::size_t Capacity>
class FreeRegions {
public:
    bool append(Region region)
    {
        if (count_ == Capacity)
            return false;
        regions_[count_++] = region;
        return true;
    }
    std::size_t size() const { return count_; }
    std::span<const Region> view() const { return {regions_.data(), count_}; }
    Region& operator[](std::size_t index) { return regions_[index]; }

private:
    std::array<Region, Capacity> regions_{};
    std::size_t count_ = 0;
};

// The region for a new entry that needs `need` sectors: the first that is large enough, replaced
// by a later one only when that is strictly larger than the need and strictly smaller than the
// one taken.
inline std::optional<std::size_t> best_fit(std::span<const Region> regions, std::uint64_t need)
{
    std::optional<std::size_t> chosen;
    for (std::size_t index = 0; index < regions.size(); ++index) {
        const std::uint64_t size = regions[index].size;
        if (!chosen) {
            if (size >= need)
                chosen = index;
        } else if (size > need && size < regions[*chosen].size) {
            chosen = index;
        }
    }
    return chosen;
}

// The largest region, the first of equals.
inline std::optional<std::size_t> largest(std::span<const Region> regions)
{
    std::optional<std::size_t> chosen;
    for (std::size_t index = 0; index < regions.size(); ++index)
        if (!chosen || regions[index].size > regions[*chosen].size)
            chosen = index;
    return chosen;
}

} // namespace velmora::maestral
