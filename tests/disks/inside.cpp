/*
 * Runs other programs and walks the discovery interface, and turns both into plain values that
 * tests can compare. sfdisk_dump reads a disk through shell and two patterns,
 * discovered_partitions reads it through libscout, and both give DumpedPartition records, so the
 * two views can be checked for equality. Arrays from libscout go through take_lists, which copies
 * before it frees. Failures mostly show as empty results, so a test has to expect content to
 * notice them.
 */
#include "inside.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace velmora::test {

Output shell(const std::string& command)
{
    Output out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.text.append(buffer, got);
    out.status = pclose(pipe);
    return out;
}

Dump sfdisk_dump(const std::string& disk)
{
    Dump dump;
    const auto out = shell("sfdisk --dump /dev/rdsk/" + disk + "p0 2>/dev/null");
    const std::regex label("^label: (\\S+)");
    // The device already ends in p0, and sfdisk adds its own p and number, as in c0t3d0p0p5.
    const std::regex entry("p0p(\\d+) : start= *(\\d+), size= *(\\d+), type=([0-9A-Fa-f-]+)");
    std::istringstream lines(out.text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, label))
            dump.label = match[1];
        else if (std::regex_search(line, match, entry))
            dump.partitions.push_back({static_cast<unsigned>(std::stoul(match[1])),
                                       std::stoull(match[2]), std::stoull(match[3]), match[4]});
    }
    return dump;
}

std::vector<AttrList> take_lists(nvlist_t** lists)
{
    std::vector<AttrList> out;
    if (lists == nullptr)
        return out;
    // The array ends with a pointer of all one bits and not with null; a null entry is skipped and
    // the walk goes on.
    for (nvlist_t** list = lists; *list != reinterpret_cast<nvlist_t*>(~std::uintptr_t{0});
         ++list) {
        if (*list != nullptr)
            out.push_back(*AttrList::copy_of(*list));
    }
    td_attribute_list_free(lists);
    return out;
}

std::vector<DumpedPartition> discovered_partitions(const std::string& disk)
{
    int count = 0;
    std::vector<DumpedPartition> out;
    for (const auto& list : take_lists(td_discover_partition_by_disk(disk.c_str(), &count))) {
        const auto view = list.view();
        const auto name = std::string(view.string(TD_PART_ATTR_NAME).value_or(""));
        char type[8];
        std::snprintf(type, sizeof type, "%x", view.uint32(TD_PART_ATTR_TYPE).value_or(0));
        // The number follows the disk's name and one letter: c0t3d0p12 without its first 7
        // characters is 12.
        out.push_back({static_cast<unsigned>(std::stoul(name.substr(disk.size() + 1))),
                       view.uint32(TD_PART_ATTR_START).value_or(0),
                       view.uint32(TD_PART_ATTR_SIZE).value_or(0), type});
    }
    return out;
}

std::map<std::string, AttrList> discovered_disks()
{
    std::map<std::string, AttrList> disks;
    int count = 0;
    if (td_discover(TD_OBJ_DISK, &count) != TD_ERR_NONE)
        return disks;
    while (td_get_next(TD_OBJ_DISK) == TD_ERR_NONE) {
        AttrList list{td_attributes_get(TD_OBJ_DISK)};
        const auto name = list.view().string(TD_DISK_ATTR_NAME);
        if (name)
            disks.emplace(std::string(*name), std::move(list));
    }
    return disks;
}

} // namespace velmora::test
