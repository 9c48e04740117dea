// Prints what disk discovery finds as text tables: disks, fdisk partitions, VTOC slices and
// installed instances, each short or verbose.
#include "ls_api.h"
#include "td_api.h"
#include "velmora/attrs.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace scoutcheck {
namespace {

using velmora::AttrView;

// The trailing space sets the dash one place in from the bar: printed through "%8s|" it gives six
// spaces, the dash, a space and the bar.
constexpr const char* missing = "- ";

// Per table, indexed by the verbose flag v: v the header, 2 + v the footer, 4 + v the row shown
// when an object's list cannot be had.
#define RULE_33 "---------------------------------"
// These are macros rather than constants because adjacent string literals join at compile time,
// which lets the tables below paste a rule straight onto a heading.
#define RULE_88 RULE_33 "-------------------------------------------------------"
#define RULE_37 RULE_33 "----"
#define RULE_80 RULE_37 "-------------------------------------------"
#define RULE_45 RULE_37 "--------"
#define RULE_91 RULE_45 "----------------------------------------------"
#define RULE_20 "--------------------"

// The placeholder rows begin at the name column, since rows() has already printed the number and
// its bar. Column widths here must agree with the formats in disk_columns().
const char* const report_disk[] = {
    RULE_33 "\n num |    name|  ctype|size [MB]|\n" RULE_33 "\n",
    RULE_88
    "\n num |    name|    vendor|  ctype| mtype| rem| lbl| bsize|#of blocks|size [MB]| volname|\n" RULE_88
    "\n",
    RULE_33 "\n",
    RULE_88 "\n",
    "      - |     - |       - |\n",
    "      - |        - |     - |    - |  - |  - |    - |        - |       - |       - |\n",
};

// The verbose layout keeps the short columns and appends four more, in the order in which
// partition_columns() prints them.
const char* const report_part[] = {
    RULE_37 "\n num |        name| active| ID| lswp|\n" RULE_37 "\n",
    RULE_80
    "\n num |        name| active| ID| lswp| 1st block|#of blocks|size [MB]| type \n" RULE_80 "\n",
    RULE_37 "\n",
    RULE_80 "\n",
    "          - |     - | - |   - |\n",
    "          - |     - | - |   - |        - |        - |       - |\n",
};

// The two layouts differ after the name: the short one shows the last mountpoint, which the
// verbose one leaves out in favour of index, flag, tag, extent and use. slice_columns() branches
// in the same way.
const char* const report_slice[] = {
    RULE_45 "\n num |       name|           last mountpoint|\n" RULE_45 "\n",
    RULE_91
    "\n num |       name| idx| flg| tag| 1st block|#of blocks|size [MB]|      inuse by|      inuse|\n" RULE_91
    "\n",
    RULE_45 "\n",
    RULE_91 "\n",
    "         - |                        - |\n",
    "         - |  - |  - |  - |        - |        - |       - |            - |         - |\n",
};

// Instances have a single layout. Each text still appears twice so that indexing by the verbose
// flag works as it does for the other tables.
const char* const report_os[] = {
    RULE_20 "\n num |       slice |\n" RULE_20 "\n",
    RULE_20 "\n num |       slice |\n" RULE_20 "\n",
    RULE_20 "\n",
    RULE_20 "\n",
    "   - |           - |\n",
    "   - |           - |\n",
};

// A null pointer means that the option was not given; otherwise the pointer is the option's
// argument.
struct Options {
    // Kept as an int because it is added to table indexes. It must stay 0 or 1: each group in a
    // report holds two entries, so a 2 would select a text of the next group.
    int verbose = 0;
    bool disks = false;
    const char* partitions = nullptr;
    const char* slices = nullptr;
    const char* instances = nullptr;
};

// Filled by main() before the first walk. The column printers receive only the attribute view, so
// they read the verbose flag from here.
Options opt;

// Indexed by the media type attribute. Every name is padded to six characters because it is
// printed with a plain "%s".
constexpr const char* media_names[] = {"  UNKN", " FIXED", "FLOPPY", " CDROM", "   ZIP",
                                       "   JAZ", "   CDR", "  CDRW", "  UNKN", "  DVDR",
                                       "DVDRAM", "MO_ERA", "MO_WR1", "MO_ASM"};

// A text column, or "- " in its width when the attribute is missing.
void text_column(const char* format, std::optional<std::string_view> value)
{
    // The copy supplies the terminating null that "%s" needs and a string_view does not promise.
    // The format must hold exactly one string conversion.
    const std::string text = value ? std::string{*value} : missing;
    std::printf(format, text.c_str());
}

// Completes the row that rows() began with the number. The order of the prints is the order of the
// headings in report_disk, so a column moved here must move there too.
void disk_columns(AttrView disk)
{
    const bool verbose = opt.verbose != 0;
    // Both formats fill nine places with the bar, so the boot disk's star does not shift the row:
    // c0t0d0 prints as "* c0t0d0|" or "  c0t0d0|".
    text_column(disk.flag(TD_DISK_ATTR_CURRBOOT) ? "*%7s|" : "%8s|",
                disk.string(TD_DISK_ATTR_NAME));
    if (verbose)
        text_column("%10s|", disk.string(TD_DISK_ATTR_VENDOR_ID));
    text_column("%7s|", disk.string(TD_DISK_ATTR_CTYPE));
    // Zero stands for a missing value from here on, so an attribute that is absent and one that is
    // really 0 both print as a dash.
    const auto block_size = disk.uint32(TD_DISK_ATTR_BLOCK_SIZE).value_or(0);
    const auto blocks = disk.uint64(TD_DISK_ATTR_SIZE).value_or(0);
    if (verbose) {
        // A type beyond the names prints as unknown, while a missing attribute prints as a dash.
        if (const auto media = disk.uint32(TD_DISK_ATTR_MTYPE))
            std::printf("%s|", *media < std::size(media_names) ? media_names[*media] : "  UNKN");
        else
            std::printf("%6s|", missing);
        std::printf("%4s|", disk.flag(TD_DISK_ATTR_REMOVABLE) ? "Yes" : "No");
        if (const auto label = disk.uint32(TD_DISK_ATTR_LABEL)) {
            // One letter per label bit, in the order V, G, F: a disk with both the VTOC and FDISK
            // bits shows "VF". A label value with none of the three bits shows "unk", and a
            // missing attribute shows a dash.
            std::string letters;
            for (const auto& [bit, letter] :
                 {std::pair{TD_DISK_LABEL_VTOC, 'V'}, std::pair{TD_DISK_LABEL_EFI, 'G'},
                  std::pair{TD_DISK_LABEL_FDISK, 'F'}})
                if (*label & bit)
                    letters += letter;
            std::printf("%4s|", letters.empty() ? "unk" : letters.c_str());
        } else {
            std::printf("%4s|", missing);
        }
        if (block_size)
            std::printf("%6lu|", static_cast<unsigned long>(block_size));
        else
            std::printf("%6s|", missing);
        if (blocks)
            std::printf("%10llu|", static_cast<unsigned long long>(blocks));
        else
            std::printf("%10s|", missing);
    }
    // Bytes shifted right by 20 give whole megabytes, rounded down: 2097152 blocks of 512 bytes
    // are 2^30 bytes, which prints 1024.
    const std::uint64_t megabytes = (std::uint64_t{block_size} * blocks) >> 20;
    if (block_size && blocks)
        std::printf("%9llu|", static_cast<unsigned long long>(megabytes));
    else
        std::printf("%9s|", missing);
    if (verbose)
        text_column("%8s|", disk.string(TD_DISK_ATTR_VOLNAME));
    std::printf("\n");
}

// Returns null for a type past the last name, which the caller prints as a dash.
const char* part_type_name(std::uint32_t type)
{
    constexpr const char* names[] = {"primary", "extended", "logical"};
    return type < std::size(names) ? names[type] : nullptr;
}

void partition_columns(AttrView part)
{
    text_column("%12s|", part.string(TD_PART_ATTR_NAME));
    // Bit 0x80 of the boot indicator is the mark of an active partition in an fdisk table; the
    // other bits are ignored.
    if (const auto boot = part.uint32(TD_PART_ATTR_BOOTID))
        std::printf("%7s|", (*boot & 0x80) ? "Yes" : "No");
    else
        std::printf("%7s|", missing);
    if (const auto id = part.uint32(TD_PART_ATTR_TYPE))
        std::printf(" %02X|", *id);
    else
        std::printf(" %2s|", missing);
    // An empty optional compares unequal to any value, so a partition without the content
    // attribute prints "No" rather than a dash.
    std::printf("%5s|",
                part.uint32(TD_PART_ATTR_CONTENT) == TD_PART_CONTENT_LINUX_SWAP ? "Yes" : "No");
    if (opt.verbose) {
        // Sector numbers are unsigned: a disk of 1 TiB and more reaches 2^31 of them.
        if (const auto start = part.uint32(TD_PART_ATTR_START))
            std::printf("%10u|", *start);
        else
            std::printf("%10s|", missing);
        // The size counts 512-byte sectors, 2048 to the megabyte, hence the shift by 11: 4194304
        // sectors print as 2048.
        if (const auto size = part.uint32(TD_PART_ATTR_SIZE))
            std::printf("%10u|%9u|", *size, *size >> 11);
        else
            std::printf("%10s|%9s|", missing, missing);
        const auto type = part.uint32(TD_PART_ATTR_PART_TYPE);
        if (const char* name = type ? part_type_name(*type) : nullptr)
            std::printf(" %10s|", name);
        else
            std::printf("%10s|", missing);
    }
    std::printf("\n");
}

// Both branches fill four places before the bar for values up to 0xFF, so a missing value keeps
// the columns aligned.
void hex_column(std::optional<std::uint32_t> value)
{
    if (value)
        std::printf("  %02lX|", static_cast<unsigned long>(*value));
    else
        std::printf("%4s|", missing);
}

void slice_columns(AttrView slice)
{
    text_column("%11s|", slice.string(TD_SLICE_ATTR_NAME));
    if (!opt.verbose) {
        const auto mounted = slice.string(TD_SLICE_ATTR_LASTMNT);
        // The temporary string lives until the end of the whole printf statement, so its c_str()
        // is still valid when printed. A slice without a mountpoint gets a blank column, not a
        // dash.
        std::printf("%26s|\n", mounted ? std::string{*mounted}.c_str() : " ");
        return;
    }
    if (const auto index = slice.uint32(TD_SLICE_ATTR_INDEX))
        std::printf("%4u|", *index);
    else
        std::printf("%4s|", missing);
    hex_column(slice.uint32(TD_SLICE_ATTR_FLAG));
    hex_column(slice.uint32(TD_SLICE_ATTR_TAG));
    // A missing start or size prints as 0 in its own column; only the megabyte column turns a zero
    // size into a dash.
    const auto start = slice.uint64(TD_SLICE_ATTR_START).value_or(0);
    const auto size = slice.uint64(TD_SLICE_ATTR_SIZE).value_or(0);
    std::printf("%10llu|", static_cast<unsigned long long>(start));
    std::printf("%10llu|", static_cast<unsigned long long>(size));
    if (size)
        std::printf("%9llu|", static_cast<unsigned long long>(size >> 11));
    else
        std::printf("%9s|", missing);
    text_column("%14s|", slice.string(TD_SLICE_ATTR_USEDBY));
    text_column("%11s|", slice.string(TD_SLICE_ATTR_INUSE));
    std::printf("\n");
}

// The same for short and verbose, as the table has one layout. The newline that ends the row is
// part of the format.
void instance_columns(AttrView instance)
{
    text_column("%13s|\n", instance.string(TD_OS_ATTR_SLICE_NAME));
}

// Everything in which the four object kinds differ, so that walk() and rows() can serve them all.
// A new kind needs a six-entry report and a column printer.
struct Table {
    td_object_type_t kind;
    const char* announcement;
    const char* discovery_failure;
    const char* next_failure;
    const char* const* report;
    // Called after the row number has been printed; it must end the row with a newline itself.
    void (*columns)(AttrView);
    bool empty_is_silent; // no header or footer when nothing was found
};

constexpr Table disk_table{TD_OBJ_DISK,
                           "Disk discovery",
                           "Couldn't discover disks",
                           "Couldn't get next disk",
                           report_disk,
                           disk_columns,
                           false};
constexpr Table partition_table{TD_OBJ_PARTITION,
                                "\nPartition discovery for all disks",
                                "Couldn't discover partitions",
                                "Couldn't get next partition",
                                report_part,
                                partition_columns,
                                false};
// With no slices found, only the announcement appears. The disk and partition tables print header
// and footer even when empty.
constexpr Table slice_table{TD_OBJ_SLICE,
                            "\nSlice discovery for all disks",
                            "Couldn't discover slices",
                            "Couldn't get next slice",
                            report_slice,
                            slice_columns,
                            true};
constexpr Table instance_table{TD_OBJ_OS_INSTANCE,
                               "\nLooking for all Brenvik instances",
                               "Couldn't discover Brenvik instances",
                               "Couldn't get next os",
                               report_os,
                               instance_columns,
                               true};

// Prints up to count rows and then the footer. When stepping to the next object fails, the failure
// text takes the place of the remaining rows and of the footer.
void rows(const Table& table, int count)
{
    for (int row = 1; row <= count; ++row) {
        // The step comes before the read, for the first object too: td_attributes_get() takes only
        // the kind and so depends on the current position.
        if (td_get_next(table.kind) != TD_ERR_NONE) {
            std::puts(table.next_failure);
            return;
        }
        std::printf("%4d |", row);
        // The list belongs to this loop and is freed once the row is printed, so a column printer
        // must not keep a view into it.
        if (nvlist_t* list = td_attributes_get(table.kind)) {
            table.columns(AttrView{list});
            td_list_free(list);
        } else {
            std::fputs(table.report[4 + opt.verbose], stdout);
        }
    }
    std::fputs(table.report[2 + opt.verbose], stdout);
}

// Discovers one kind and prints its table. With -v and three disks found, that is report_disk[1],
// three rows and report_disk[3].
void walk(const Table& table)
{
    std::puts(table.announcement);
    int count = 0;
    if (td_discover(table.kind, &count) != TD_ERR_NONE) {
        std::puts(table.discovery_failure);
        return;
    }
    if (table.kind == TD_OBJ_DISK)
        std::printf("Total number of disks: %d\n", count);
    if (table.empty_is_silent && count == 0)
        return;
    std::fputs(table.report[opt.verbose], stdout);
    // Nothing to step through: the footer closes the header at once, without calling rows().
    if (count <= 0) {
        std::fputs(table.report[2 + opt.verbose], stdout);
        return;
    }
    rows(table, count);
}

void discover_disks()
{
    walk(disk_table);
}

// Only the first three characters are compared, so a longer argument that begins with "all" is
// accepted as well.
bool all(const char* argument)
{
    return std::strncmp(argument, "all", 3) == 0;
}

// The argument is checked before any discovery, so a refused one costs no scan and prints just the
// refusal.
void walk_all_or_refuse(const Table& table, const char* argument, const char* refusal)
{
    if (all(argument))
        walk(table);
    else
        std::puts(refusal);
}

} // namespace
} // namespace scoutcheck

int main(int argc, char** argv)
{
    using namespace scoutcheck;
    ls_init(nullptr);
    // All options are read before the first walk, so -v applies wherever it stands, even after -d.
    for (int option; (option = getopt(argc, argv, "x:vdp:s:o:")) != -1;) {
        switch (option) {
        case 'x':
            // The library's level is the number given plus one: -x 0 sets level 1.
            ls_set_dbg_level(static_cast<ls_dbglvl_t>(std::strtol(optarg, nullptr, 10) + 1));
            break;
        case 'v':
            opt.verbose = 1;
            break;
        case 'd':
            opt.disks = true;
            break;
        case 'p':
            // optarg points into argv, which outlives the walks, so no copy is needed.
            opt.partitions = optarg;
            break;
        case 's':
            opt.slices = optarg;
            break;
        case 'o':
            opt.instances = optarg;
            break;
        default:
            break; // the parser has complained
        }
    }
    if (!opt.disks && !opt.partitions && !opt.slices && !opt.instances) {
        std::puts("usage: scoutsweep [-x level] [-v] [-d] [-p all][-s all]");
        return 0;
    }
    // The walks run in this fixed order, whatever the order on the command line. The disk results
    // are released before the next kind is discovered.
    if (opt.disks) {
        discover_disks();
        td_discovery_release();
    }
    if (opt.partitions)
        walk_all_or_refuse(partition_table, opt.partitions, "\n-p <disk> not supported right now");
    if (opt.slices)
        walk_all_or_refuse(slice_table, opt.slices, "\n-s <object> not supported for now");
    if (opt.instances)
        walk_all_or_refuse(instance_table, opt.instances, "\n-o <object> not supported for now");
    return 0;
}
