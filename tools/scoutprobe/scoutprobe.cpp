// Runs every kind of discovery and dumps every attribute of every object found, or lists the
// partitions or slices of one disk.
#include "attribute_dump.h"

#include "ls_api.h"
#include "td_api.h"
#include "velmora/attrs.h"
#include "velmora/nvpair.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace scoutprobe {
namespace {

using velmora::AttrView;

// Raised by more_tracing(). It starts at 2, and discover() prints its extra line per object above
// that, so a single -v is enough to show it.
int trace_level = 2;

void usage()
{
    std::puts("  discovers disks, partitions, slices, Brenvik instances\n  statically built for "
              "miniroot or normal Brenvik\n  dumps all attributes of all discovered objects\n to "
              "work properly, must be run as root");
    std::puts("Usage: scoutprobe {-d | -p <disk> | -s <disk>} [-v[v]]\n -d perform discovery on "
              "all objects and dump attributes\n -p <disk> finds partitions on disk "
              "(cNdN|cNtNdN)\n -s <disk> finds slices on disk (cNdN|cNtNdN)\n -v include "
              "warning-level debugging information\n -vv include informational-level debugging "
              "information\n -vvv include trace-level debugging information");
}

// Relies on the object kinds being numbered from 0 in the order of these names. A kind outside the
// range gives an empty string, never null, so it can go straight to printf.
const char* get_object_type(int kind)
{
    constexpr const char* names[] = {"disk", "partition", "slice", "Brenvik instance"};
    return kind >= 0 && kind < static_cast<int>(std::size(names)) ? names[kind] : "";
}

// Dumps every object of one kind. It leaves the library's results in place; main() releases them
// once all kinds are done.
void discover(td_object_type_t kind)
{
    int count = 0;
    if (const int result = td_discover(kind, &count); result != TD_ERR_NONE) {
        std::printf("Discovery failure %d\n", result);
        return;
    }
    const char* name = get_object_type(kind);
    std::printf("%s discovery:\n", name);
    std::printf("  %d found - getting attributes...\n", count);
    // Puts the position back to the start of this kind before the loop steps through it.
    td_reset(kind);
    for (int i = 0; i < count; ++i) {
        if (trace_level > 2)
            std::printf("    Discovering %s %d)\n", name, i);
        // A failed step skips this number only; the loop still tries the rest, up to the count.
        if (td_get_next(kind) != TD_ERR_NONE)
            continue;
        nvlist_t* list = td_attributes_get(kind);
        std::printf("     %s %d)\n", name, i);
        // The error code is consulted only when no list came back. The null list then goes on to
        // dump_td_attributes(), which prints a line for it.
        if (!list && td_get_errno() != 0)
            std::printf("  discover error code = %d\n", td_get_errno());
        dump_td_attributes(list);
        td_list_free(list);
    }
}

void release()
{
    std::puts("releasing resources...");
    td_discovery_release();
    std::puts("finished.");
}

// What differs between asking for a disk's partitions and for its slices; list_by_disk() does the
// rest. heading and match are printf formats that each take one string.
struct ByDisk {
    const char* heading;
    nvlist_t** (*query)(const char*, int*);
    const char* name_key;
    const char* match;
    // Whether td_get_errno() is consulted after the query. When false, the outcome shows only in
    // the returned array and the count.
    bool checks_errors;
};

constexpr ByDisk partitions_by_disk{">>> Getting partitions by disk name=%s\n",
                                    td_discover_partition_by_disk, TD_PART_ATTR_NAME,
                                    ">>>> matches partition %s\n", true};
constexpr ByDisk slices_by_disk{">>> Getting slices by disk name=%s\n", td_discover_slice_by_disk,
                                TD_SLICE_ATTR_NAME, ">>>> matches slice %s\n", false};

void list_by_disk(const ByDisk& by, const char* disk)
{
    std::printf(by.heading, disk);
    int count = 0;
    nvlist_t** lists = by.query(disk, &count);
    if (by.checks_errors) {
        const int code = td_get_errno();
        if (code == TD_ERR_NO_DISK) {
            std::puts("  No disk by that name found");
            return;
        }
        if (code != 0) {
            std::printf("  Failed with error code %d\n", code);
            return;
        }
    }
    std::printf(">>>     %d found\n", count);
    // A null array ends the loop at once, whatever the count says.
    for (int i = 0; lists && i < count; ++i) {
        // An entry without a name is left out, so fewer objects may be dumped than the count
        // announced. The name is a view into the entry, so it is used before the lists are freed
        // below.
        if (const auto name = AttrView{lists[i]}.string(by.name_key)) {
            std::printf(by.match, std::string{*name}.c_str());
            dump_td_attributes(lists[i]);
        }
    }
    td_attribute_list_free(lists);
    release();
}

void test_partition_by_disk(const char* disk)
{
    list_by_disk(partitions_by_disk, disk);
}

void test_slice_by_disk(const char* disk)
{
    list_by_disk(slices_by_disk, disk);
}

// Each call moves up one level and passes it to the library, so -vv reaches 4 from the starting 2.
// Without any call the library's level is left untouched.
void more_tracing()
{
    ++trace_level;
    ls_set_dbg_level(static_cast<ls_dbglvl_t>(trace_level));
}

} // namespace
} // namespace scoutprobe

int main(int argc, char** argv)
{
    using namespace scoutprobe;
    std::puts("Fennrow Target Discovery test program - Version 4");
    if (getuid() != 0)
        std::puts("\n **NOTE - run as root to see all data**\n");
    // A copy named for the miniroot's test menu discovers without being asked.
    bool discovery = std::strstr(argv[0], "tmt") != nullptr;
    const char* partitions_of = nullptr;
    const char* slices_of = nullptr;
    for (int option; (option = getopt(argc, argv, "dp:s:v")) != -1;) {
        switch (option) {
        case 'd':
            // When discovery is already on, -d acts like -v: giving it twice raises the trace
            // level once, and in a copy that discovers by default the first -d does so.
            if (discovery)
                more_tracing();
            discovery = true;
            break;
        case 'v':
            more_tracing();
            break;
        case 'p':
            partitions_of = optarg;
            break;
        case 's':
            slices_of = optarg;
            break;
        default:
            usage();
            return 1;
        }
    }
    // One mode runs per call: -p wins over -s, and both win over -d.
    if (partitions_of) {
        test_partition_by_disk(partitions_of);
    } else if (slices_of) {
        test_slice_by_disk(slices_of);
    } else if (discovery) {
        for (auto kind : {TD_OBJ_DISK, TD_OBJ_PARTITION, TD_OBJ_SLICE, TD_OBJ_OS_INSTANCE})
            discover(kind);
        // Released once, after all four kinds have been dumped.
        release();
    } else {
        usage();
        return 1;
    }
    return 0;
}
