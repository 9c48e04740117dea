/*
 * Takes three capabilities away from the calling process, then confirms from the kernel's own
 * report that they are gone. The drop works through the bounding set, the ambient set and the
 * process's own sets, and fails at the first refused call. The check shares the drop's list and is
 * to run after it.
 */
#include "capabilities.h"

#include "failure.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace velmora::sandbox {
namespace {

constexpr std::array outward = {CAP_SYS_TIME, CAP_SYS_BOOT, CAP_SYS_MODULE};

// The status file prints a set as one 64-bit number, so the mask is too: capabilities 16, 22 and
// 25 give 0x2410000.
std::uint64_t outward_mask()
{
    std::uint64_t mask = 0;
    for (const int cap : outward)
        mask |= std::uint64_t{1} << cap;
    return mask;
}

struct CapabilitySets {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
};

// The word of the data array that holds a capability, and its bit there.
constexpr int word_of(int cap)
{
    return cap / 32;
}
constexpr std::uint32_t bit_of(int cap)
{
    return std::uint32_t{1} << (cap % 32);
}

void drop_from_own_sets()
{
    CapabilitySets sets;
    if (syscall(SYS_capget, &sets.header, sets.data.data()) != 0)
        fail_with_errno("cannot read the capabilities");
    for (auto& word : sets.data)
        word.inheritable = 0;
    for (const int cap : outward) {
        // The kernel refuses an effective bit that is not permitted, so both are cleared together;
        // other capabilities stay as capget read them.
        sets.data[word_of(cap)].effective &= ~bit_of(cap);
        sets.data[word_of(cap)].permitted &= ~bit_of(cap);
    }
    if (syscall(SYS_capset, &sets.header, sets.data.data()) != 0)
        fail_with_errno("cannot drop the capabilities");
}

} // namespace

void drop_outward_capabilities()
{
    for (const int cap : outward) {
        // This needs CAP_SETPCAP and leaves the permitted set alone, hence the separate step for
        // the process's own sets.
        if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0)
            fail_with_errno("cannot drop capability " + std::to_string(cap) +
                            " from the bounding set");
    }
    if (prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0)
        fail_with_errno("cannot clear the ambient capabilities");
    drop_from_own_sets();
}

void require_outward_capabilities_dropped()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    int checked = 0;
    while (std::getline(status, line)) {
        const auto colon = line.find(':');
        const auto key = line.substr(0, colon);
        const bool outward_set = key == "CapBnd" || key == "CapPrm" || key == "CapEff";
        const bool empty_set = key == "CapInh" || key == "CapAmb";
        if (!outward_set && !empty_set)
            continue;
        const auto value = std::stoull(line.substr(colon + 1), nullptr, 16);
        if ((outward_set && (value & outward_mask()) != 0) || (empty_set && value != 0))
            throw Failure("the capabilities were not dropped: " + line);
        ++checked;
    }
    // A file that cannot be opened yields no lines, so the count stays 0 and this throws instead
    // of passing.
    constexpr int sets_checked = 5;
    if (checked != sets_checked)
        throw Failure("cannot read the capability sets from /proc/self/status");
}

} // namespace velmora::sandbox
