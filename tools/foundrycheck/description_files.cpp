#include "description_files.h"

#include "steps.h"

#include "ti_api.h"
#include "velmora/tmpfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <span>
#include <vector>

namespace foundrycheck {
namespace {

using velmora::AttrList;
using velmora::UniqueFile;

constexpr int line_size = 1000; // 999 characters and the end mark

UniqueFile open_description(const char* name)
{
    UniqueFile file{std::fopen(name, "r")};
    if (!file)
        std::fprintf(stderr, "ERR: Couldn't open %s file for reading\n", name);
    return file;
}

bool skipped(const char* line)
{
    return line[0] == '\n' || line[0] == '*';
}

// Reads the lines that are not skipped; `take` answers false for a line it refuses.
template <typename Take>
bool read_lines(std::FILE* file, const char* name, Take take)
{
    char line[line_size];
    while (std::fgets(line, sizeof line, file)) {
        if (!std::strchr(line, '\n') && !std::feof(file)) {
            std::fprintf(stderr, "ERR: a line of %s is longer than %d characters\n", name,
                         line_size - 1);
            return false;
        }
        if (skipped(line))
            continue;
        try {
            if (!take(line))
                return false;
        } catch (const std::bad_alloc&) {
            return added(false, "Memory allocation failed\n");
        }
    }
    return true;
}

struct Partitions {
    std::vector<std::uint8_t> ids, active;
    std::vector<std::uint64_t> bheads, bsects, bcyls, eheads, esects, ecyls, rsects, numsects;
};

bool take_partition(Partitions& parts, const char* line)
{
    int id = 0, active = 0;
    unsigned long long v[8] = {};
    const int fields = std::sscanf(line, "%d%d%llu%llu%llu%llu%llu%llu%llu%llu", &id, &active,
                                   &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
    if (fields != 10) {
        std::fprintf(stderr, "following fdisk line has invalid format:\n%s\n", line);
        std::fprintf(stderr, "sscanf returned %d: %d,%d,%llu,%llu,%llu,%llu,%llu,%llu,%llu,%llu\n",
                     fields, id, active, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        return false;
    }
    parts.ids.push_back(static_cast<std::uint8_t>(id));
    parts.active.push_back(static_cast<std::uint8_t>(active));
    std::vector<std::uint64_t>* columns[] = {&parts.bheads, &parts.bsects,  &parts.bcyls,
                                             &parts.eheads, &parts.esects,  &parts.ecyls,
                                             &parts.rsects, &parts.numsects};
    for (int i = 0; i < 8; ++i)
        columns[i]->push_back(v[i]);
    return true;
}

struct Array64 {
    const char* key;
    const std::vector<std::uint64_t>& values;
    const char* failure;
};

bool add_partitions(AttrList& list, const Partitions& parts)
{
    const auto count = static_cast<std::uint16_t>(parts.ids.size());
    const bool counted = added(list.add_uint16(TI_ATTR_FDISK_PART_NUM, count),
                               "Couldn't add TI_ATTR_FDISK_PART_NUM to nvlist\n") &&
                         added(list.add_uint8_array(TI_ATTR_FDISK_PART_IDS, parts.ids),
                               "Couldn't add TI_ATTR_FDISK_PART_IDS to nvlist\n") &&
                         added(list.add_uint8_array(TI_ATTR_FDISK_PART_ACTIVE, parts.active),
                               "Couldn't add TI_ATTR_FDISK_PART_ACTIVE to nvlist\n");
    if (!counted)
        return false;
    const Array64 arrays[] = {
        {TI_ATTR_FDISK_PART_BHEADS, parts.bheads,
         "Couldn't add TI_ATTR_FDISK_PART_BHEADS to nvlist\n"},
        {TI_ATTR_FDISK_PART_BSECTS, parts.bsects,
         "Couldn't add TI_ATTR_FDISK_PART_BSECTS to nvlist\n"},
        {TI_ATTR_FDISK_PART_BCYLS, parts.bcyls,
         "Couldn't add TI_ATTR_FDISK_PART_BCYLS to nvlist\n"},
        {TI_ATTR_FDISK_PART_EHEADS, parts.eheads,
         "Couldn't add TI_ATTR_FDISK_PART_EHEADS to nvlist\n"},
        {TI_ATTR_FDISK_PART_ESECTS, parts.esects,
         "Couldn't add TI_ATTR_FDISK_PART_ESECTS to nvlist\n"},
        {TI_ATTR_FDISK_PART_ECYLS, parts.ecyls,
         "Couldn't add TI_ATTR_FDISK_PART_ECYLS to nvlist\n"},
        {TI_ATTR_FDISK_PART_RSECTS, parts.rsects,
         "Couldn't add TI_ATTR_FDISK_PART_RSECTS to nvlist\n"},
        {TI_ATTR_FDISK_PART_NUMSECTS, parts.numsects,
         "Couldn't add TI_ATTR_FDISK_PART_NUMSECTS to nvlist\n"},
    };
    return std::all_of(std::begin(arrays), std::end(arrays), [&](const Array64& array) {
        return added(list.add_uint64_array(array.key, array.values), array.failure);
    });
}

bool take_slice(Slices& slices, const char* line)
{
    int slice = 0, tag = 0;
    unsigned int flags = 0;
    unsigned long long first = 0, size = 0;
    const int fields = std::sscanf(line, "%d%d%X%llu%llu", &slice, &tag, &flags, &first, &size);
    if (fields != 5) {
        std::fprintf(stderr, "following slice line has invalid format:\n%s\n", line);
        std::fprintf(stderr, "sscanf returned %d: %d,%02X,%llu,%llu\n", fields, slice,
                     static_cast<unsigned>(tag), static_cast<unsigned long long>(flags), first);
        return false;
    }
    slices.parts.push_back(static_cast<std::uint16_t>(slice));
    slices.tags.push_back(static_cast<std::uint16_t>(tag));
    slices.flags.push_back(static_cast<std::uint16_t>(flags));
    slices.firsts.push_back(first);
    slices.sizes.push_back(size);
    return true;
}

} // namespace

int prepare_fdisk_target(AttrList& list, const char* disk, const char* file, bool whole_disk)
{
    if (!added(list.add_string(TI_ATTR_FDISK_DISK_NAME, disk),
               "Couldn't add TI_ATTR_FDISK_DISK_NAME tonvlist\n"))
        return -1;
    if (whole_disk)
        return added(list.add_boolean(TI_ATTR_FDISK_WDISK_FL, true),
                     "ERR: Couldn't add TI_ATTR_FDISK_WDISK_FL to nvlist\n")
                   ? 0
                   : -1;
    if (!file)
        return refuse("ERR: whole disk mode not set and no partition information available\n", -1);
    const UniqueFile opened = open_description(file);
    Partitions parts;
    const bool read = opened && read_lines(opened.get(), file, [&](const char* line) {
                          return take_partition(parts, line);
                      });
    return read && add_partitions(list, parts) ? 0 : -1;
}

bool add_vtoc_file(AttrList& list, const char* file)
{
    const UniqueFile opened = open_description(file);
    Slices slices;
    const bool read = opened && read_lines(opened.get(), file, [&](const char* line) {
                          return take_slice(slices, line);
                      });
    return read && add_slices(list, slices);
}

bool add_slices(AttrList& list, const Slices& slices)
{
    return added(
               list.add_uint16(TI_ATTR_SLICE_NUM, static_cast<std::uint16_t>(slices.parts.size())),
               "Couldn't add TI_ATTR_SLICE_NUM to nvlist\n") &&
           added(list.add_uint16_array(TI_ATTR_SLICE_PARTS, slices.parts),
                 "Couldn't add TI_ATTR_SLICE_PARTS to nvlist\n") &&
           added(list.add_uint16_array(TI_ATTR_SLICE_TAGS, slices.tags),
                 "Couldn't add TI_ATTR_SLICE_TAGS to nvlist\n") &&
           added(list.add_uint16_array(TI_ATTR_SLICE_FLAGS, slices.flags),
                 "Couldn't add TI_ATTR_SLICE_FLAGS to nvlist\n") &&
           added(list.add_uint64_array(TI_ATTR_SLICE_1STSECS, slices.firsts),
                 "Couldn't add TI_ATTR_SLICE_1STSECS to nvlist\n") &&
           added(list.add_uint64_array(TI_ATTR_SLICE_SIZES, slices.sizes),
                 "Couldn't add TI_ATTR_SLICE_SIZES to nvlist\n");
}

} // namespace foundrycheck
