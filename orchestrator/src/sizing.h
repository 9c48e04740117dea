// How large an installation is: the software image, the swap the machine needs and where that
// swap lives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::maestral {

// The live medium's description of the software image.
struct ImageInfo {
    bool loaded = false;
    std::uint64_t image_size = 4096; // MiB
    float compression_ratio = 1.0F;
    std::string compression_type = "off";
};

// Computed once per process, on whichever thread asks first.
struct Sizing {
    ImageInfo image_info;
    std::optional<std::uint32_t> required_swap; // MiB
    // Swap lives on slice 1 of the install disk instead of a volume.
    bool create_swap_slice = false;
};

Sizing& sizing();

// The swap a machine with this much memory needs, and whether a slice holds it.
struct SwapNeed {
    std::uint32_t size; // MiB
    bool on_slice;
};
SwapNeed required_swap_for(std::uint32_t memory);

// MiB of physical memory, or 0 when it cannot be read.
std::uint32_t get_mem_size();
// MiB of swap the machine needs, computed on the first call; sets create_swap_slice.
std::uint32_t calc_required_swap_size();
// Reads the image information once; false when the file gave nothing.
bool obtain_image_info();
std::uint64_t get_recommended_size_for_software();

} // namespace velmora::maestral
