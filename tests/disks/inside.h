// Helpers of the disk tests that run inside a sandbox: other programs' output, and attribute
// lists read back.
#pragma once

#include "td_api.h"

#include "velmora/attrs.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::test {

// The standard output of a shell command, and its wait status.
struct Output {
    int status = -1;
    std::string text;
};
Output shell(const std::string& command);

// A partition as sfdisk --dump lists it: its number, first sector, size and type.
struct DumpedPartition {
    unsigned number = 0;
    std::uint64_t start = 0;
    std::uint64_t size = 0;
    std::string type; // hex for a dos table, a GUID for GPT
    bool operator==(const DumpedPartition&) const = default;
};
struct Dump {
    std::string label; // "dos", "gpt", or empty for no table
    std::vector<DumpedPartition> partitions;
};
// What sfdisk, a tool of its own, reads from the disk's whole-disk device.
Dump sfdisk_dump(const std::string& disk);

// The partitions that discovery gives for the disk, in sfdisk's terms.
std::vector<DumpedPartition> discovered_partitions(const std::string& disk);

// Copies of the lists of an array that libscout handed out, the array freed.
std::vector<AttrList> take_lists(nvlist_t** lists);

// The names and lists of every disk that td_discover and td_get_next walk through.
std::map<std::string, AttrList> discovered_disks();

} // namespace velmora::test
