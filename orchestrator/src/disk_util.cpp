/*
 * Looks up discovered disks by name and takes device names apart. The partition and slice lookups
 * both go through find_disk_by_name, and all three return pointers into the shared discovery
 * record, which callers must not free and which die when that record is cleared. The name checks
 * look only at the last three characters, enough for a suffix letter with one or two digits.
 */
#include "disk_util.h"

#include "discovery_state.h"
#include "om_misc.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace velmora::maestral {
namespace {

constexpr std::size_t short_name = 3;
constexpr std::size_t name_copy_bound = 1023;

bool digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool part_letter(char c)
{
    return c == 's' || c == 'p';
}

} // namespace

target_disk_info* find_disk_by_name(const char* name)
{
    if (name)
        for (const auto& disk : discovery().system_disks)
            if (disk->dinfo.disk_name && std::strcmp(disk->dinfo.disk_name, name) == 0)
                return disk.get();
    // Reached for a null name as well as for one that matches no disk.
    set_errno(OM_BAD_DISK_NAME);
    return nullptr;
}

disk_partition_info* find_partitions_by_disk(const char* name)
{
    target_disk_info* disk = find_disk_by_name(name);
    if (!disk)
        return nullptr;
    if (!disk->dparts)
        set_errno(OM_NO_PARTITION_FOUND);
    return disk->dparts.get();
}

disk_slice_info* find_slices_by_disk(const char* name)
{
    target_disk_info* disk = find_disk_by_name(name);
    if (!disk)
        return nullptr;
    if (!disk->dslices)
        set_errno(OM_FORMAT_UNKNOWN);
    return disk->dslices.get();
}

// Accepts a name that does not end in a slice or partition suffix: "c0t0d0" passes, while
// "c0t0d0s0" and "c0t0d0p12" are refused.
bool is_diskname_valid(const char* name)
{
    if (!name || std::strlen(name) < short_name)
        return false;
    const char* tail = name + std::strlen(name) - short_name;
    if (part_letter(tail[0]) && digit(tail[1]))
        return false;
    if (part_letter(tail[1]))
        return !digit(tail[2]);
    return true;
}

// The reverse test, for a bare slice name: "c0t0d0s2" and "c0t0d0s10" pass, a path or a "p" suffix
// does not.
bool is_slicename_valid(const char* name)
{
    if (!name || std::strlen(name) < short_name || std::strchr(name, '/'))
        return false;
    const char* tail = name + std::strlen(name) - short_name;
    return (tail[0] == 's' && digit(tail[1])) || (tail[1] == 's' && digit(tail[2]));
}

// Cuts the suffix first and the directories after it: "/dev/dsk/c0t0d0s10" becomes
// "/dev/dsk/c0t0d0" and then "c0t0d0". A name shorter than three characters keeps its ending.
std::string just_the_disk_name(std::string_view name)
{
    std::string disk{name.substr(0, name_copy_bound)};
    if (disk.size() >= short_name) {
        const std::size_t third = disk.size() - short_name;
        if (part_letter(disk[third]))
            disk.resize(third);
        else if (part_letter(disk[third + 1]))
            disk.resize(third + 1);
    }
    const std::size_t slash = disk.rfind('/');
    return slash == std::string::npos ? disk : disk.substr(slash + 1);
}

// A size of 0 is shown as the maximum. The text is returned by value, so two calls in one print do
// not overwrite each other.
SizeText part_size_or_max(std::uint64_t size)
{
    SizeText text;
    if (size == 0)
        std::snprintf(text.text.data(), text.text.size(), "MAXIMUM SIZE");
    else
        std::snprintf(text.text.data(), text.text.size(), "%llu",
                      static_cast<unsigned long long>(size));
    return text;
}

} // namespace velmora::maestral
