// Sizes of an installation: the minimum and recommended disk sizes and the swap it needs.
#include "sizing.h"

#include "om_misc.h"
#include "orchestrator_api.h"

#include "host/systeminfo.h"

#include <unistd.h>

namespace velmora::maestral {
namespace {

constexpr std::uint32_t enough_memory = 2000;    // MiB: swap is optional from here
constexpr std::uint32_t slice_swap_memory = 700; // MiB: below this, swap lives on a slice
constexpr double image_headroom = 1.2;
constexpr std::uint64_t software_reserve = 2048;   // MiB
constexpr std::uint64_t recommended_reserve = 768; // MiB
constexpr int mib_shift = 20;

constexpr const char* autoinstall_file = "/.autoinstall";

} // namespace

Sizing& sizing()
{
    static Sizing state;
    return state;
}

// Swap makes up what memory lacks to 2000 MiB: 1500 gives 500 in a volume, 600 gives 1400 on a
// slice, and 2000 or more gives none. A memory of 0, which get_mem_size returns on failure, gives
// the full 2000 on a slice.
SwapNeed required_swap_for(std::uint32_t memory)
{
    if (memory >= enough_memory)
        return {0, false};
    return {enough_memory - memory, memory < slice_swap_memory};
}

std::uint32_t get_mem_size()
{
    const long pages = host_sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages < 0 || page_size < 0) {
        om_debug.print(LS_DBGLVL_WARN, "Couldn't obtain size of physical memory\n");
        return 0;
    }
    // The product is formed in 64 bits before the shift, since 4 GiB or more in bytes does not fit
    // in 32. For example, 262144 pages of 4096 bytes give 1024 MiB.
    const auto memory = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size)) >> mib_shift);
    om_debug.print(LS_DBGLVL_INFO, "Size of physical memory: %lu MiB\n",
                   static_cast<unsigned long>(memory));
    return memory;
}

std::uint32_t calc_required_swap_size()
{
    auto& state = sizing();
    // The optional tells a stored result of 0 from no result yet, so a machine that needs no swap
    // is not measured again.
    if (state.required_swap)
        return *state.required_swap;
    const std::uint32_t memory = get_mem_size();
    const SwapNeed need = required_swap_for(memory);
    if (need.size == 0) {
        om_debug.log("System reports enough physical memory for installation, swap is optional\n");
    } else {
        om_debug.log("System reports only %lu MB of physical memory, swap will be created\n",
                     static_cast<unsigned long>(memory));
        if (need.on_slice) {
            om_debug.log("Swap device will be created from a slice\n");
            state.create_swap_slice = true;
        }
    }
    state.required_swap = need.size;
    return need.size;
}

std::uint64_t get_recommended_size_for_software()
{
    // The minimum already includes the swap, which is taken off again so that only the software
    // share is doubled. An image of 4096 MiB at ratio 1.0 has a share of 4915, giving 2 * 4915 +
    // 2048 = 11878.
    return 2 * (om_get_min_size(nullptr, nullptr) - calc_required_swap_size()) + software_reserve;
}

} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

bool om_is_automated_installation(void)
{
    return access(autoinstall_file, F_OK) == 0;
}

uint64_t om_get_min_size(void* /*unused1*/, void* /*unused2*/)
{
    // An automated installation skips this read, and a failed read is only logged. The sum then
    // uses what image_info holds, by default 4096 MiB at ratio 1.0.
    if (!om_is_automated_installation() && !obtain_image_info())
        om_debug.log("Couldn't read image info file\n");
    const ImageInfo& image = sizing().image_info;
    const float product = static_cast<float>(image.image_size) * image.compression_ratio;
    const auto software = static_cast<std::uint64_t>(static_cast<double>(product) * image_headroom);
    return software + calc_required_swap_size();
}

uint64_t om_get_recommended_size(void* /*unused1*/, void* /*unused2*/)
{
    return get_recommended_size_for_software() + recommended_reserve;
}

} // extern "C"
