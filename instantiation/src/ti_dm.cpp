// The disk module: prepares a whole disk for a root pool. It unmounts what the disk holds,
// removes its swap devices, writes the fdisk table and the VTOC label with its slices.
#include "ti_api.h"

#include "fdisk_dump.h"
#include "module.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"
#include "velmora/swap_listing.h"
#include "velmora/tmpfile.h"

#include "host/dkio.h"
#include "host/efi.h"
#include "host/mnttab.h"
#include "host/vtoc.h"
#include "ls_api.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velmora::AttrView;
using velmora::Command;
using velmora::SwapListing;
using velmora::foundry::FdiskEntry;
using velmora::foundry::read_table_lines;

// The extern "C" functions below return these values as plain int, so a caller sees only the
// number. The values are written out one by one and have gaps; renumbering them would change what
// callers receive.
enum idm_errno {
    IDM_E_SUCCESS = 0,
    IDM_E_FDISK_WHOLE_DISK_FAILED = 1,
    IDM_E_FDISK_PART_TABLE_FAILED = 2,
    IDM_E_FDISK_ATTR_INVALID = 3,
    IDM_E_DISK_LABEL_FAILED = 5,
    IDM_E_VTOC_FAILED = 10,
    IDM_E_UNMOUNT_FAILED = 11,
    IDM_E_SWAP_RELEASE_FAILED = 12,
};

constexpr const char* original_table = "/tmp/fdisk_ptable.orig";
// mkostemp replaces the six X characters with a unique ending and needs them at the very end of
// the name, so the string is copied before use and must keep this shape.
constexpr const char* new_table_template = "/tmp/ti_fdisk_XXXXXX";
// The value written in the Act column for an active entry. An entry's active field may be any
// nonzero number; write_fdisk_file turns each of those into this one.
constexpr std::uint8_t active_marker = 128;

// These numbers are used directly as indexes into v_part, so each must stay below V_NUMPAR.
// set_slice does not check them.
constexpr unsigned root_slice = 0;
constexpr unsigned swap_slice = 1;
constexpr unsigned backup_slice = 2;
constexpr unsigned boot_slice = 8;
constexpr unsigned alternates_slice = 9;
// With sectors of 512 bytes, 2048 of them make 1 MiB.
constexpr std::uint64_t sectors_per_mib = 2048;

// One step of the swap size rule: a disk with fewer than below_mib MiB to use gets swap_mib MiB of
// swap. The limit is exclusive.
struct SwapSizeRow {
    std::uint64_t below_mib; // 0: no limit
    std::uint64_t swap_mib;
};
// swap_mib_for takes the first row that fits, so limits must rise from row to row and the row with
// no limit must stay last. A disk with 10239 MiB gets 512, one with exactly 10240 gets 1024, and
// 20480 or more gets 2048.
constexpr std::array<SwapSizeRow, 3> idm_swap_size_table = {
    {{10240, 512}, {20480, 1024}, {0, 2048}}};

// The state shared by the whole module: its log writer, the messages used when commands run, and
// the dry run switch.
struct DiskModule {
    velmora::DebugWriter debug{"TIDM", 1023};
    // Built from debug, and members are initialised in the order they are declared, so debug must
    // stay declared above voice.
    velmora::RunnerVoice voice{debug, "dm cmd: %s\n", " stderr:%s",
                               "idm_system: Couldn't redirect stderr\n"};
    // Set by idm_dryrun_mode and never cleared here. idm_system hands it on with each command, and
    // the functions that write the fdisk table or the VTOC also test it themselves, so that they
    // can still log what they would do or skip the write.
    bool dry_run = false; // idm_dryrun_mode_fl
};

DiskModule idm;

// The single way this module runs external commands. Going through it keeps the log format and the
// dry run switch the same for all of them; a nonzero result is treated as failure by the callers.
int idm_system(const Command& command)
{
    return velmora::foundry::module_system(command, idm.voice, idm.dry_run);
}

// What may follow a disk's name in the name of one of its devices: nothing, or "s" or "p" and
// a number. So c0t0d1 names c0t0d1s0 and c0t0d1p0, but not c0t0d10s0.
bool is_device_suffix(std::string_view rest)
{
    if (rest.empty())
        return true;
    // A bare "s" or "p" without a number is no device name, hence the length test before the
    // digits are looked at.
    if ((rest.front() != 's' && rest.front() != 'p') || rest.size() < 2)
        return false;
    for (const char c : rest.substr(1)) {
        // isdigit is defined only for values an unsigned char can hold; a plain char may be
        // negative, so the cast must stay.
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            return false;
    }
    return true;
}

// Whether a swap device belongs to what is released: a device path (a pool's volume) matches
// wherever it stands in the swap path; a disk name only as a whole name.
bool swap_belongs_to(std::string_view path, std::string_view name)
{
    // A slash tells the two kinds of name apart: disk names such as c0t0d1 have none. A path with
    // a slash matches as a substring, with no check of what follows it.
    if (name.find('/') != std::string_view::npos)
        return path.find(name) != std::string_view::npos;
    // Every place where the name occurs is tried, since an early one may have the wrong ending and
    // a later one the right one. For c0t0d1, the path /dev/dsk/c0t0d1s1 leaves "s1" and matches;
    // /dev/dsk/c0t0d10s1 leaves "0s1" and does not.
    for (auto at = path.find(name); at != std::string_view::npos; at = path.find(name, at + 1)) {
        if (is_device_suffix(path.substr(at + name.size())))
            return true;
    }
    return false;
}

// Stricter than swap_belongs_to: the device must begin with /dev/dsk/ and the disk name. Mounts
// whose source is not such a path, a network share for instance, therefore do not match.
bool mounted_from_disk(std::string_view device, const std::string& disk)
{
    const std::string prefix = "/dev/dsk/" + disk;
    // The suffix is cut only once the prefix is known to be there; otherwise substr could start
    // past the end of the string and throw.
    return device.starts_with(prefix) && is_device_suffix(device.substr(prefix.size()));
}

// ---- the fdisk table

void show_fdisk_table(const std::vector<FdiskEntry>& entries)
{
    // Logs one row per entry, numbered from 1, with "+" marking an active one. The six CHS columns
    // follow the order of the chs array: begin head, sector and cylinder, then the same three for
    // the end.
    const char* rule = "----------------------------------------------------------------\n";
    idm.debug.print(LS_DBGLVL_INFO,
                    "*   ID    bh    bs    bc    eh    es    ec     offset       size\n");
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        idm.debug.print(
            LS_DBGLVL_INFO, "%2d%s %02X %5llu %5llu %5llu %5llu %5llu %5llu %10llu %10llu\n",
            static_cast<int>(i + 1), e.active != 0 ? "+" : " ", e.id,
            static_cast<unsigned long long>(e.chs[0]), static_cast<unsigned long long>(e.chs[1]),
            static_cast<unsigned long long>(e.chs[2]), static_cast<unsigned long long>(e.chs[3]),
            static_cast<unsigned long long>(e.chs[4]), static_cast<unsigned long long>(e.chs[5]),
            static_cast<unsigned long long>(e.first), static_cast<unsigned long long>(e.sectors));
    }
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
}

// Logs and returns false, so that a reader can report a fault and fail in one return statement.
// The empty default serves messages that name no attribute.
bool table_error(const char* format, const char* name = "")
{
    idm.debug.print(LS_DBGLVL_ERR, format, name);
    return false;
}

// Fetches one array attribute through the AttrView accessor passed as lookup, which also fixes the
// element type T. A missing array and one with a length other than count are both refused, since
// callers index all arrays with the same i. Nothing is copied: out is a span on what the view
// returned, and it is left alone on failure.
template <typename T>
bool read_array(const AttrView& view, const char* key, const char* name, std::size_t count,
                std::optional<std::span<const T>> (AttrView::*lookup)(const char*) const,
                std::span<const T>& out)
{
    const auto values = (view.*lookup)(key);
    if (!values)
        return table_error(
            "Can't create part. table, TI_ATTR_FDISK_PART_%s is required but not defined\n", name);
    if (values->size() != count)
        return table_error(
            "Can't create part. table, size of TI_ATTR_FDISK_PART_%s array is invalid\n", name);
    out = *values;
    return true;
}

// The requested entries, from the ten arrays; all CHS values 0 without the CHS group.
bool read_requested_entries(const AttrView& view, std::size_t count,
                            std::vector<FdiskEntry>& entries)
{
    std::span<const std::uint8_t> ids, active;
    std::span<const std::uint64_t> first, sectors;
    // These four arrays are required. The chain stops at the first that fails, so one message is
    // logged and entries is still untouched.
    if (!read_array(view, TI_ATTR_FDISK_PART_IDS, "IDS", count, &AttrView::uint8_array, ids) ||
        !read_array(view, TI_ATTR_FDISK_PART_ACTIVE, "ACTIVE", count, &AttrView::uint8_array,
                    active) ||
        !read_array(view, TI_ATTR_FDISK_PART_RSECTS, "RSECTS", count, &AttrView::uint64_array,
                    first) ||
        !read_array(view, TI_ATTR_FDISK_PART_NUMSECTS, "NUMSECTS", count, &AttrView::uint64_array,
                    sectors))
        return false;
    entries.assign(count, FdiskEntry{});
    for (std::size_t i = 0; i < count; ++i)
        entries[i] = {ids[i], active[i], {}, first[i], sectors[i]};

    // This one attribute decides about the whole CHS group. Without it the other five arrays are
    // not even looked up and the zeros set above stay; with it, all five become required.
    const auto bheads = view.uint64_array(TI_ATTR_FDISK_PART_BHEADS);
    if (!bheads) {
        idm.debug.print(LS_DBGLVL_INFO, "TI_ATTR_FDISK_PART_BHEADS is not defined\n");
        return true;
    }
    if (bheads->size() != count)
        return table_error(
            "Can't create part. table, size of TI_ATTR_FDISK_PART_BHEADS array is invalid\n");
    struct Chs {
        const char* key;
        const char* name;
    };
    // The order here is the order of FdiskEntry::chs after its first element, and so the column
    // order in the log and in the file for fdisk. Swapping two rows would silently exchange their
    // values on the disk.
    constexpr std::array<Chs, 5> others = {{{TI_ATTR_FDISK_PART_BSECTS, "BSECTS"},
                                            {TI_ATTR_FDISK_PART_BCYLS, "BCYLS"},
                                            {TI_ATTR_FDISK_PART_EHEADS, "EHEADS"},
                                            {TI_ATTR_FDISK_PART_ESECTS, "ESECTS"},
                                            {TI_ATTR_FDISK_PART_ECYLS, "ECYLS"}}};
    // Only element 0 is filled here, with the begin heads; the loop puts array k of the others
    // into chs[k + 1]. BSECTS, with k = 0, lands in chs[1], and ECYLS, with k = 4, in chs[5].
    std::array<std::span<const std::uint64_t>, 6> chs{*bheads};
    for (std::size_t k = 0; k < others.size(); ++k) {
        if (!read_array(view, others[k].key, others[k].name, count, &AttrView::uint64_array,
                        chs[k + 1]))
            return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < chs.size(); ++k)
            entries[i].chs[k] = chs[k][i];
    }
    return true;
}

// The table as it stands on the disk, dumped by fdisk into a fixed name in /tmp.
std::optional<std::vector<FdiskEntry>> read_original_table(const std::string& disk)
{
    if (idm_system(
            Command{"/usr/sbin/fdisk -n -R -v -W %s /dev/rdsk/%sp0", original_table, disk}) != 0) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't read partition table for disk %s\n", disk.c_str());
        return std::nullopt;
    }
    // The dump is read back through the same constant name that fdisk was given, so command and
    // open must stay in step.
    const auto file = velmora::open_tmp_file(original_table, velmora::TmpMode::read);
    if (!file) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't open partition table file %s\n", original_table);
        return std::nullopt;
    }
    std::string bad_line;
    auto entries = read_table_lines(file.get(), bad_line);
    // One line that cannot be parsed voids the whole result: the caller gets no table rather than
    // a partial one in which a partition to be kept could be missing.
    if (!entries)
        idm.debug.print(LS_DBGLVL_ERR, "following fdisk line has unsupported format:\n%s\n",
                        bad_line.c_str());
    return entries;
}

// Replaces each entry marked for keeping with the matching entry from the disk, and leaves the
// others as requested. preserve is indexed along with entries, so it must be at least as long;
// create_part_table checks that both have the same count. On failure some entries may already be
// replaced, so the caller must drop the table.
bool merge_preserved(const std::string& disk, std::span<const boolean_t> preserve,
                     std::vector<FdiskEntry>& entries)
{
    // Declared outside the try block because it is used after it; the block guards only the
    // reading of the table.
    std::optional<std::vector<FdiskEntry>> original;
    try {
        original = read_original_table(disk);
    } catch (const std::bad_alloc&) {
        idm.debug.print(LS_DBGLVL_ERR, "OOM :-(\n");
        return false;
    }
    if (!original)
        return false;
    idm.debug.print(LS_DBGLVL_INFO, "Original partition table contains %u entries\n",
                    static_cast<unsigned>(original->size()));
    idm.debug.print(LS_DBGLVL_INFO, "Original partition table configuration\n");
    show_fdisk_table(*original);

    for (std::size_t j = 0; j < entries.size(); ++j) {
        const int number = static_cast<int>(j + 1);
        if (preserve[j] == B_FALSE) {
            idm.debug.print(LS_DBGLVL_INFO, "Partition %d won't be preserved\n", number);
            continue;
        }
        const FdiskEntry* found = nullptr;
        for (const auto& existing : *original) {
            // A partition is recognised by its first sector and its size together, not by its
            // number or id. Thus requested entry 2 can match entry 1 on the disk. Were the size
            // off by a single sector, there would be no match and the whole request would fail.
            if (existing.first == entries[j].first && existing.sectors == entries[j].sectors) {
                found = &existing;
                break;
            }
        }
        if (found == nullptr) {
            idm.debug.print(
                LS_DBGLVL_ERR,
                "Partition %d can't be preserved, matching entry not found in orig. part. table\n",
                number);
            // Going on without a match would write a table that loses a partition the caller asked
            // to keep, so the work ends before anything is written.
            return false;
        }
        idm.debug.print(
            LS_DBGLVL_INFO,
            "Partition %d will be preserved, matching entry found in orig. part. table\n", number);
        // The whole entry is taken over: id, active mark and CHS values come from the disk, and
        // what the request said about them is dropped. If the request gives id 7 and the disk
        // holds 12 for the same sectors, 12 is written.
        entries[j] = *found;
    }
    return true;
}

// Lines that begin with an asterisk are comments in the file fdisk -F reads. The last one names
// the ten columns in the order write_fdisk_file prints them.
constexpr const char* fdisk_file_header =
    "* Target Instantiation fdisk partition table\n*\n"
    "* Id\t Act\t Bhead\t Bsect\t Bcyl\t Ehead\t Esect\t Ecyl\t Rsect\t Numsect\n";

// The table that fdisk -F reads, in a new file of a unique name: the name, or nothing.
std::optional<std::string> write_fdisk_file(const std::vector<FdiskEntry>& entries)
{
    // A copy, because mkostemp writes the final name into the buffer it is given.
    std::string name = new_table_template;
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        idm.debug.print(LS_DBGLVL_ERR,
                        "Couldn't create file for holding partition configuration\n");
        return std::nullopt;
    }
    idm.debug.print(LS_DBGLVL_INFO,
                    "Creating %s temporary file for holding partition configuration\n",
                    name.c_str());
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        // fdopen takes over the descriptor only when it succeeds, so here it still has to be
        // closed by hand. After success fclose closes both the stream and the descriptor.
        close(fd);
        idm.debug.print(LS_DBGLVL_ERR,
                        "Couldn't create file for holding partition configuration\n");
        return std::nullopt;
    }
    std::fputs(fdisk_file_header, file);
    // Each entry gives one line of ten numbers, all decimal, although the log shows the id in
    // hexadecimal. An entry with active set to 1 is written with 128.
    for (const auto& e : entries)
        std::fprintf(
            file, " %d\t %d\t %llu\t %llu\t %llu\t %llu\t %llu\t %llu\t %llu\t %llu\n", e.id,
            e.active != 0 ? active_marker : 0, static_cast<unsigned long long>(e.chs[0]),
            static_cast<unsigned long long>(e.chs[1]), static_cast<unsigned long long>(e.chs[2]),
            static_cast<unsigned long long>(e.chs[3]), static_cast<unsigned long long>(e.chs[4]),
            static_cast<unsigned long long>(e.chs[5]), static_cast<unsigned long long>(e.first),
            static_cast<unsigned long long>(e.sectors));
    if (std::fclose(file) != 0)
        idm.debug.print(LS_DBGLVL_WARN, "Couldn't close %s file\n", name.c_str());
    return name;
}

// Answers whether every entry is to be preserved; logs each entry's fate.
bool all_preserved(std::span<const boolean_t> preserve)
{
    // Starting from true means that an empty list counts as fully preserved. The loop has no early
    // exit, so the log covers the entries after the first one that is not kept as well.
    bool all = true;
    for (std::size_t i = 0; i < preserve.size(); ++i) {
        idm.debug.print(LS_DBGLVL_INFO, "Partition %d %s be preserved\n", static_cast<int>(i + 1),
                        preserve[i] != B_FALSE ? "will" : "won't");
        all = all && preserve[i] != B_FALSE;
    }
    return all;
}

// The last step for an explicit table: logs it, then has fdisk write it from a temporary file. The
// table is shown before the dry run test, so a dry run reports the same layout as a real one but
// creates no file.
int write_part_table(const std::string& disk, const std::vector<FdiskEntry>& entries)
{
    idm.debug.print(LS_DBGLVL_INFO,
                    "fdisk(1M) will create following partition configuration on disk %s\n",
                    disk.c_str());
    show_fdisk_table(entries);
    if (idm.dry_run) {
        idm.debug.print(LS_DBGLVL_INFO,
                        "Running in dry run mode,partition table won't be written to the disk\n");
        velmora::foundry::dry_run_pause();
        return IDM_E_SUCCESS;
    }
    const auto file = write_fdisk_file(entries);
    if (!file)
        return IDM_E_FDISK_PART_TABLE_FAILED;
    idm.debug.print(LS_DBGLVL_INFO, "fdisk: Creating fdisk partition table on disk %s:\n",
                    disk.c_str());
    // write_fdisk_file has closed the stream by now, so its buffered lines have been handed to the
    // system before fdisk opens the file. p0 is the device of the whole disk, outside any
    // partition.
    if (idm_system(Command{"/usr/sbin/fdisk -n -F %s /dev/rdsk/%sp0", *file, disk}) != 0) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "fdisk: fdisk -n -F failed. Couldn't create fdisk partition table on disk %s\n",
            disk.c_str());
        return IDM_E_FDISK_PART_TABLE_FAILED;
    }
    return IDM_E_SUCCESS;
}

// The explicit table, with each entry that is kept taken from the table on the disk.
int create_part_table(nvlist_t* attrs)
{
    const AttrView view{attrs};
    const auto disk_name = view.string(TI_ATTR_FDISK_DISK_NAME);
    if (!disk_name) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "Can't create fdisk partitiontable, TI_ATTR_FDISK_DISK_NAME is required but not defined\n");
        // A missing disk name or count gives IDM_E_FDISK_ATTR_INVALID; faults in the arrays that
        // come later give IDM_E_FDISK_PART_TABLE_FAILED.
        return IDM_E_FDISK_ATTR_INVALID;
    }
    const auto count = view.uint16(TI_ATTR_FDISK_PART_NUM);
    if (!count) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "Can't create fdisk partition table, TI_ATTR_FDISK_PART_NUM is required but not defined\n");
        return IDM_E_FDISK_ATTR_INVALID;
    }
    const std::string disk{*disk_name};
    idm.debug.print(LS_DBGLVL_INFO, "%d fdisk partitions will be created\n", *count);

    // Optional: without this array no entry is kept and the table on the disk is not read at all.
    const auto preserve = view.boolean_array(TI_ATTR_FDISK_PART_PRESERVE);
    if (!preserve) {
        idm.debug.print(LS_DBGLVL_INFO, "TI_ATTR_FDISK_PART_PRESERVE is not defined\n");
    } else if (preserve->size() != *count) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "Can't create part. table, size of TI_ATTR_FDISK_PART_PRESERVE array is invalid\n");
        return IDM_E_FDISK_PART_TABLE_FAILED;
    } else if (all_preserved(*preserve)) {
        idm.debug.print(LS_DBGLVL_INFO,
                        "All partition will be preserved, partition table won't be touched\n");
        // Leaves before the other arrays are read, so a request that keeps everything succeeds
        // even when ids, sectors or sizes are not given.
        return IDM_E_SUCCESS;
    }

    std::vector<FdiskEntry> entries;
    if (!read_requested_entries(view, *count, entries))
        return IDM_E_FDISK_PART_TABLE_FAILED;
    // Runs after the requested entries are read, because the match needs their first sector and
    // size.
    if (preserve && !merge_preserved(disk, *preserve, entries)) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't preserve partitions on disk %s - fdisk failed\n",
                        disk.c_str());
        return IDM_E_FDISK_PART_TABLE_FAILED;
    }
    return write_part_table(disk, entries);
}

// ---- the VTOC

struct Slice {
    unsigned number;
    std::uint16_t tag;
    std::uint16_t flag;
    // Counted in sectors from the start of the area the label describes, as is size; adjust_slice
    // may later move both to cylinder boundaries.
    std::uint64_t first;
    std::uint64_t size;
};

// What the attributes ask for, checked before the device is opened.
struct VtocRequest {
    std::string disk;
    // With the default layout this reserves slice 1 for swap. With an explicit one it adds no
    // slice and only makes idm_create_vtoc hand s1 to swap -a, so the list itself has to define
    // slice 1.
    bool swap = false;
    bool default_layout = false;
    std::vector<Slice> slices; // explicit layout
};

// The counterpart of table_error for the VTOC readers: it logs and returns false.
bool vtoc_error(const char* format, const char* name = "")
{
    idm.debug.print(LS_DBGLVL_ERR, format, name);
    return false;
}

// Works as read_array does, with the attribute names and messages of the slices: the array must
// exist and have exactly count elements, and out is a span, not a copy.
template <typename T>
bool read_slice_array(const AttrView& view, const char* key, const char* name, std::size_t count,
                      std::optional<std::span<const T>> (AttrView::*lookup)(const char*) const,
                      std::span<const T>& out)
{
    const auto values = (view.*lookup)(key);
    if (!values)
        return vtoc_error("Can't create VTOC, TI_ATTR_SLICE_%s is required but not defined\n",
                          name);
    if (values->size() != count)
        return vtoc_error("Can't create VTOC, size of TI_ATTR_SLICE_%s array is invalid\n", name);
    out = *values;
    return true;
}

bool read_explicit_slices(const AttrView& view, VtocRequest& request)
{
    const auto count = view.uint16(TI_ATTR_SLICE_NUM);
    if (!count)
        return vtoc_error("Can't create VTOC, TI_ATTR_SLICE_NUM is required but not defined\n");
    std::span<const std::uint16_t> parts, tags, flags;
    std::span<const std::uint64_t> firsts, sizes;
    if (!read_slice_array(view, TI_ATTR_SLICE_PARTS, "PARTS", *count, &AttrView::uint16_array,
                          parts) ||
        !read_slice_array(view, TI_ATTR_SLICE_TAGS, "TAGS", *count, &AttrView::uint16_array,
                          tags) ||
        !read_slice_array(view, TI_ATTR_SLICE_FLAGS, "FLAGS", *count, &AttrView::uint16_array,
                          flags) ||
        !read_slice_array(view, TI_ATTR_SLICE_1STSECS, "1STSECS", *count, &AttrView::uint64_array,
                          firsts) ||
        !read_slice_array(view, TI_ATTR_SLICE_SIZES, "SIZES", *count, &AttrView::uint64_array,
                          sizes))
        return false;
    for (std::size_t j = 0; j < *count; ++j) {
        // A slice past the label's sixteen would be written over whatever follows them.
        if (parts[j] >= V_NUMPAR) {
            idm.debug.print(LS_DBGLVL_ERR, "Can't create VTOC, slice number %d is out of range\n",
                            parts[j]);
            return false;
        }
        // A slice number given twice is not refused. Both entries stay in the list, and the later
        // one wins when lay_out stores them.
        request.slices.push_back({parts[j], tags[j], flags[j], firsts[j], sizes[j]});
    }
    return true;
}

std::optional<VtocRequest> read_vtoc_request(nvlist_t* attrs)
{
    const AttrView view{attrs};
    // The slice attribute has priority and the fdisk one is the fallback, so a caller that sets up
    // both tables on one disk may name it once.
    auto disk = view.string(TI_ATTR_SLICE_DISK_NAME);
    if (!disk)
        disk = view.string(TI_ATTR_FDISK_DISK_NAME);
    if (!disk) {
        vtoc_error(
            "Can't create VTOC, TI_ATTR_[SLICE|FDISK]_DISK_NAME is required but not defined\n");
        return std::nullopt;
    }
    // Only disk and swap are given here; the remaining members take the defaults from the struct,
    // so those two must stay first in it.
    VtocRequest request{std::string{*disk},
                        view.boolean(TI_ATTR_CREATE_SWAP_SLICE).value_or(false)};
    request.default_layout = view.boolean(TI_ATTR_SLICE_DEFAULT_LAYOUT).value_or(false);
    if (request.default_layout) {
        idm.debug.print(
            LS_DBGLVL_INFO,
            request.swap
                ? "vtoc: Default layout required with a swap slice, s1 will be dedicated to swap, s0 will occupy remaining space\n"
                : "vtoc: Default layout required, slice 0 will occupy all disk/fdisk partition\n");
        // A default layout returns before the slice arrays are read, so any that are present are
        // ignored.
        return request;
    }
    if (!read_explicit_slices(view, request))
        return std::nullopt;
    return request;
}

// Logs the slices that have a size, with tag and flag in hexadecimal. The sector values are cast
// so that they match the %lld format on every build.
void idm_display_vtoc(const char* title, const extvtoc& vtoc)
{
    const char* rule = "---------------------------------\n";
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
    idm.debug.print(LS_DBGLVL_INFO, "%s", title);
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
    idm.debug.print(LS_DBGLVL_INFO, " # TAG FLAG    1st_sec       size\n");
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
    // v_nparts comes from the label, so the loop is also bounded by V_NUMPAR, the length of
    // v_part.
    for (unsigned i = 0; i < vtoc.v_nparts && i < V_NUMPAR; ++i) {
        const auto& slice = vtoc.v_part[i];
        if (slice.p_size != 0)
            idm.debug.print(LS_DBGLVL_INFO, "%2d  %02X   %02X %10lld %10lld\n", i, slice.p_tag,
                            slice.p_flag, static_cast<long long>(slice.p_start),
                            static_cast<long long>(slice.p_size));
    }
    idm.debug.print(LS_DBGLVL_INFO, "%s", rule);
}

// The first cylinder that a new slice may use: past the alternates slice when the label has one.
std::uint64_t first_usable_cylinder(const extvtoc& vtoc, std::uint64_t cylinder)
{
    const auto& alternates = vtoc.v_part[alternates_slice];
    // Without an alternates slice only cylinder 0 is kept back, for the boot slice.
    if (alternates_slice >= vtoc.v_nparts || alternates.p_size == 0)
        return 1;
    const std::uint64_t end = alternates.p_start + alternates.p_size;
    // Rounds up, so that a partly used cylinder is not handed out. With 16065 sectors to a
    // cylinder, an end at sector 48195 gives cylinder 3, and an end at 48196 gives 4.
    const std::uint64_t first = (end + cylinder - 1) / cylinder;
    idm.debug.print(LS_DBGLVL_INFO, "Skipping ALT slice cyl=%lu sec=%llu\n",
                    static_cast<unsigned long>(first), static_cast<unsigned long long>(end));
    return first;
}

// Overwrites the slice whatever it held. The number is not checked here: explicit ones are checked
// by read_explicit_slices, the rest are the constants above.
void set_slice(extvtoc& vtoc, unsigned number, std::uint16_t tag, std::uint16_t flag,
               std::uint64_t first, std::uint64_t size)
{
    vtoc.v_part[number] = {tag, flag, first, size};
}

// Expects MiB, not sectors, and compares them with the table row by row from the smallest limit.
std::uint64_t swap_mib_for(std::uint64_t usable_mib)
{
    for (const auto& row : idm_swap_size_table) {
        if (row.below_mib == 0 || usable_mib < row.below_mib)
            return row.swap_mib;
    }
    return idm_swap_size_table.back().swap_mib;
}

// Works in whole cylinders and turns them into sectors only when a slice is set. Swap goes first
// and root takes all that follows, so root ends at the last cylinder dkg_ncyl counts. If swap does
// not fit, root gets the space alone and the layout still succeeds.
void default_layout(extvtoc& vtoc, const dk_geom& geometry, std::uint64_t cylinder,
                    std::uint64_t first, bool swap)
{
    // Guards the unsigned subtraction: if the alternates reach the end of the disk or beyond, the
    // result is 0 and not a huge number.
    std::uint64_t available = geometry.dkg_ncyl > first ? geometry.dkg_ncyl - first : 0;
    if (swap) {
        const std::uint64_t usable_mib = (available * cylinder + 1) / sectors_per_mib;
        const std::uint64_t swap_mib = swap_mib_for(usable_mib);
        // Rounded to the nearest cylinder. With 16065 sectors to a cylinder, 2610 cylinders and
        // first 1, 2609 are available, or 20465 MiB. The table gives 1024 MiB, that is 2097152
        // sectors or 131 cylinders. Swap then takes cylinders 1 to 131, and root the 2478 from 132
        // on.
        const std::uint64_t swap_cylinders = (swap_mib * sectors_per_mib + cylinder / 2) / cylinder;
        // Equality is refused too, since swap would then leave root no cylinder at all.
        if (swap_cylinders >= available) {
            idm.debug.print(LS_DBGLVL_WARN, "Space for swap slice s1 not available\n");
        } else {
            idm.debug.print(
                LS_DBGLVL_INFO,
                "Total space is %ld MiB, %ld MiB (%ld cyls) will be dedicated to swap slice\n",
                static_cast<long>(usable_mib), static_cast<long>(swap_mib),
                static_cast<long>(swap_cylinders));
            available -= swap_cylinders;
            if (swap_cylinders >= 1) {
                set_slice(vtoc, swap_slice, V_SWAP, V_UNMNT, first * cylinder,
                          swap_cylinders * cylinder);
                idm.debug.print(LS_DBGLVL_INFO, "%lu cyls were dedicated to swap slice\n",
                                static_cast<unsigned long>(swap_cylinders));
                // Root starts where swap ends. Without this step the two slices would share their
                // first cylinders.
                first += swap_cylinders;
            } else {
                idm.debug.print(LS_DBGLVL_INFO, "Space for swap slice s1 not available\n");
            }
        }
    }
    set_slice(vtoc, root_slice, V_ROOT, 0, first * cylinder, available * cylinder);
}

// Brings one slice onto cylinder boundaries and out of the boot slice. The order matters: the
// start is rounded first, then pushed past the boot slice, and the size is cut last, after that
// push has changed it. With 16065 sectors to a cylinder, start 5000 and size 100000 become start
// 0, then 16065 with size 83935, and finally size 80325.
void adjust_slice(extvtoc& vtoc, unsigned i, std::uint64_t cylinder)
{
    auto& slice = vtoc.v_part[i];
    if (slice.p_start % cylinder != 0) {
        // Rounds to the nearest cylinder, so the start can move either way: with 16065 sectors to
        // a cylinder, 20000 becomes 16065 and 30000 becomes 32130.
        const std::uint64_t moved = (slice.p_start + cylinder / 2) / cylinder * cylinder;
        idm.debug.print(LS_DBGLVL_INFO, "Start of slice %d adjusted: %llu->%llu\n", i,
                        static_cast<unsigned long long>(slice.p_start),
                        static_cast<unsigned long long>(moved));
        slice.p_start = moved;
    }
    // Cylinder 0 holds the boot slice.
    const std::uint64_t boot_end = vtoc.v_part[boot_slice].p_size;
    if (slice.p_start < boot_end) {
        const std::uint64_t distance = boot_end - slice.p_start;
        idm.debug.print(LS_DBGLVL_INFO, "Start of slice %d adjusted: %llu->%llu\n", i,
                        static_cast<unsigned long long>(slice.p_start),
                        static_cast<unsigned long long>(boot_end));
        slice.p_start = boot_end;
        // A slice shorter than the distance lies wholly inside the boot slice. It is emptied,
        // since the subtraction below would wrap around on unsigned values.
        if (slice.p_size < distance) {
            slice.p_start = 0;
            slice.p_size = 0;
            idm.debug.print(LS_DBGLVL_INFO, "Size&start of slice %d adjusted to 0\n", i);
            return;
        }
        idm.debug.print(LS_DBGLVL_INFO, "Size of slice %d adjusted: %llu->%llu\n", i,
                        static_cast<unsigned long long>(slice.p_size),
                        static_cast<unsigned long long>(slice.p_size - distance));
        slice.p_size -= distance;
    }
    if (slice.p_size % cylinder != 0) {
        // Always rounds down, so the cut itself never makes a slice longer; a slice shorter than
        // one cylinder ends with size 0.
        const std::uint64_t cut = slice.p_size / cylinder * cylinder;
        idm.debug.print(LS_DBGLVL_INFO, "Size of slice %d adjusted: %llu->%llu\n", i,
                        static_cast<unsigned long long>(slice.p_size),
                        static_cast<unsigned long long>(cut));
        slice.p_size = cut;
    }
}

void adjust_vtoc(extvtoc& vtoc, std::uint64_t cylinder)
{
    idm.debug.print(LS_DBGLVL_INFO, "Adjusting VTOC structure...\n");
    for (unsigned i = 0; i < vtoc.v_nparts && i < V_NUMPAR; ++i) {
        // Unused slices are skipped; otherwise their start of 0 would be treated as lying in the
        // boot slice.
        if (vtoc.v_part[i].p_size == 0)
            continue;
        // Both begin at sector 0 on purpose. adjust_slice would push the boot slice past its own
        // end and leave it with size 0, and would take the first cylinder from the backup slice,
        // which has to span the disk.
        if (i == backup_slice || i == boot_slice) {
            idm.debug.print(LS_DBGLVL_INFO, "Slice %d is not subject of checking process\n", i);
            continue;
        }
        adjust_slice(vtoc, i, cylinder);
    }
}

// Closes the device on every path out.
struct Device {
    // -1 means there is nothing to close. Code that closes the descriptor early must set it back
    // to -1, or the destructor would close the same number again, which may by then belong to
    // another file. For the same reason a Device must not be copied.
    int fd = -1;
    ~Device()
    {
        if (fd >= 0)
            close(fd);
    }
};

// Fills geometry and vtoc from the open device, and fails if either cannot be read. Both are
// needed: the geometry for the size of a cylinder, the old label for its alternates slice and for
// the fields that are written back unchanged.
bool read_disk(int fd, const std::string& device, dk_geom& geometry, extvtoc& vtoc)
{
    if (dkio_get_geometry(fd, &geometry) != 0) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't obtain information about geometry of %s device\n",
                        device.c_str());
        return false;
    }
    idm.debug.print(
        LS_DBGLVL_INFO,
        "Disk geometry:\n H=%d, Sec/Track=%ld, Sec/Cyl=%d\n Ct=%d, Ca=%d, Co=%d, Cp=%d\n",
        geometry.dkg_nhead, static_cast<long>(geometry.dkg_nsect),
        geometry.dkg_nhead * geometry.dkg_nsect, static_cast<int>(geometry.dkg_ncyl),
        static_cast<int>(geometry.dkg_acyl), static_cast<int>(geometry.dkg_bcyl),
        static_cast<int>(geometry.dkg_pcyl));
    if (read_extvtoc(fd, &vtoc) < 0) {
        idm.debug.print(LS_DBGLVL_ERR, "vtoc: Couldn't read existing VTOC from %s device\n",
                        device.c_str());
        return false;
    }
    idm_display_vtoc("  Original VTOC configuration    \n", vtoc);
    return true;
}

// Rebuilds the slice table inside the label that was read, in memory only, and touches nothing but
// v_part. The table is logged before and after the adjustment, so the log shows what was asked for
// and what will be written.
void lay_out(extvtoc& vtoc, const dk_geom& geometry, const VtocRequest& request)
{
    const std::uint64_t cylinder = std::uint64_t{geometry.dkg_nhead} * geometry.dkg_nsect;
    // Must come before the loop that clears the slices, because it reads the alternates slice of
    // the old label.
    const std::uint64_t first = first_usable_cylinder(vtoc, cylinder);
    for (unsigned i = 0; i < vtoc.v_nparts && i < V_NUMPAR; ++i)
        vtoc.v_part[i] = {};
    set_slice(vtoc, backup_slice, V_BACKUP, V_UNMNT, 0,
              std::uint64_t{geometry.dkg_ncyl} * cylinder);
    // The boot slice is exactly cylinder 0. adjust_slice reads its size as the lowest start for
    // other slices, so it has to be set before adjust_vtoc runs.
    set_slice(vtoc, boot_slice, V_BOOT, V_UNMNT, 0, cylinder);
    if (request.default_layout) {
        default_layout(vtoc, geometry, cylinder, first, request.swap);
    } else {
        // Explicit slices are stored after the backup and boot slices, so a request that lists
        // number 2 or 8 replaces the one set above. The first usable cylinder is not applied to
        // them.
        for (const auto& slice : request.slices)
            set_slice(vtoc, slice.number, slice.tag, slice.flag, slice.first, slice.size);
    }
    idm_display_vtoc("      New VTOC configuration     \n", vtoc);
    adjust_vtoc(vtoc, cylinder);
    idm_display_vtoc("   Adjusted VTOC configuration   \n", vtoc);
}

// The device name has s1 fixed in it and must agree with swap_slice. A failure is only a warning:
// the label is already written at this point, and idm_create_vtoc still reports success.
void add_swap_slice(const std::string& disk)
{
    idm.debug.print(LS_DBGLVL_INFO, "Adding /dev/dsk/%ss1 as a swap device...\n", disk.c_str());
    if (idm_system(Command{"/usr/sbin/swap -a /dev/dsk/%ss1", disk}) != 0)
        idm.debug.print(LS_DBGLVL_WARN, "Couldn't add </dev/dsk/%ss1> as a swap device\n",
                        disk.c_str());
}

// ---- swap devices

std::optional<SwapListing> list_swap(int count)
{
    // The listing is built in place inside the try block, so that running out of memory becomes an
    // empty result and no exception leaves through the C interface from here.
    std::optional<SwapListing> list;
    try {
        list.emplace(count);
    } catch (const std::bad_alloc&) {
        idm.debug.print(LS_DBGLVL_WARN,
                        "malloc() failed - couldn't allocate memory for swap table\n");
        return std::nullopt;
    }
    if (list->list() < 0) {
        idm.debug.print(LS_DBGLVL_WARN, "Couldn't obtain list of swap devices\n");
        return std::nullopt;
    }
    return list;
}

} // namespace

extern "C" {

// Walks the mount table and forces the unmount of each file system whose device belongs to the
// disk. It stops at the first unmount that fails; those already done stay unmounted.
int idm_unmount_all(const char* disk_name)
{
    const std::string disk{disk_name};
    std::FILE* table = std::fopen(MNTTAB, "r");
    if (table == nullptr) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't open <%s> for reading\n", MNTTAB);
        return IDM_E_UNMOUNT_FAILED;
    }
    idm.debug.print(LS_DBGLVL_INFO, "<%s> opened for reading\n", MNTTAB);
    mnttab entry{};
    int read = 0;
    int result = IDM_E_SUCCESS;
    // The result is 0 for an entry, -1 at the end of the table, and a positive code for a line
    // that cannot be used.
    while ((read = mnttab_getmntent(table, &entry)) == 0) {
        idm.debug.print(LS_DBGLVL_INFO, " mnttab: D=%s, M=%s, F=%s, O=%s\n", entry.mnt_special,
                        entry.mnt_mountp, entry.mnt_fstype, entry.mnt_mntopts);
        if (!mounted_from_disk(entry.mnt_special, disk))
            continue;
        // The strings in entry belong to the reader and hold only until its next call, so they are
        // copied before the command runs.
        const std::string device{entry.mnt_special};
        const std::string mountpoint{entry.mnt_mountp};
        idm.debug.print(LS_DBGLVL_INFO, "%s is mounted on %s - will be unmounted now\n",
                        mountpoint.c_str(), device.c_str());
        if (idm_system(Command{"/usr/sbin/umount -f %s", device}) != 0) {
            idm.debug.print(LS_DBGLVL_ERR, "dm: Couldn't unmount %s\n", mountpoint.c_str());
            result = IDM_E_UNMOUNT_FAILED;
            break;
        }
    }
    if (std::fclose(table) != 0)
        idm.debug.print(LS_DBGLVL_WARN, "Closing <%s> failed\n", MNTTAB);
    // A loop that ended well leaves -1 in read. After a failed unmount read is still 0, but result
    // is already set, so the false reading error is not logged.
    if (result == IDM_E_SUCCESS && read != -1) {
        idm.debug.print(LS_DBGLVL_ERR, "getmntent(3C) failed with error code %d\n", read);
        result = IDM_E_UNMOUNT_FAILED;
    }
    return result;
}

// Removes the swap devices that swap_belongs_to finds for the name, which may be a disk or the
// path of a volume. The first removal that fails ends the work, and devices removed before it are
// not added again. Having no swap at all counts as success.
int idm_release_swap(const char* name)
{
    velmora::foundry::require(name != nullptr, "disk_name != NULL");
    const int count = swapctl(SC_GETNSWP, nullptr);
    if (count < 0) {
        idm.debug.print(LS_DBGLVL_WARN, "Couldn't obtain number of swap devices\n");
        return IDM_E_SWAP_RELEASE_FAILED;
    }
    if (count == 0) {
        idm.debug.print(LS_DBGLVL_INFO, "No swap devices configured\n");
        return IDM_E_SUCCESS;
    }
    // The count sets how many entries the listing has room for, so it is asked for first; an empty
    // setup has already returned by now.
    auto list = list_swap(count);
    if (!list)
        return IDM_E_SWAP_RELEASE_FAILED;
    idm.debug.print(LS_DBGLVL_INFO, "Swap devices in use:\n");
    for (int i = 0; i < list->size(); ++i) {
        const swapent& device = (*list)[i];
        if (!swap_belongs_to(device.ste_path, name)) {
            idm.debug.print(LS_DBGLVL_INFO, " %s - preserved\n", device.ste_path);
            continue;
        }
        // The removal names start and length as well as the path, because one device can carry
        // several swap areas; this takes away exactly the one that was listed.
        swapres removal{device.ste_path, device.ste_start, device.ste_length};
        if (swapctl(SC_REMOVE, &removal) < 0) {
            idm.debug.print(LS_DBGLVL_WARN, "Couldn't remove %s swap device\n", device.ste_path);
            return IDM_E_SWAP_RELEASE_FAILED;
        }
        idm.debug.print(LS_DBGLVL_INFO, " %s - removed\n", device.ste_path);
    }
    return IDM_E_SUCCESS;
}

// Lets fdisk -B replace the table with a single partition over the whole disk. It takes no
// attributes and keeps nothing of the old table; idm_fdisk_create_part_table is the way to keep
// partitions.
int idm_fdisk_whole_disk(const char* disk)
{
    if (idm.dry_run) {
        velmora::foundry::dry_run_pause();
        return IDM_E_SUCCESS;
    }
    idm.debug.print(LS_DBGLVL_INFO, "fdisk: Creating Brenvik2 partition on whole disk %s:\n", disk);
    if (idm_system(Command{"/usr/sbin/fdisk -n -B /dev/rdsk/%sp0", disk}) != 0) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "fdisk: fdisk -n -B failed. Couldn't create Brenvik2 partition on whole disk %s", disk);
        return IDM_E_FDISK_WHOLE_DISK_FAILED;
    }
    return IDM_E_SUCCESS;
}

int idm_fdisk_create_part_table(nvlist_t* attrs)
{
    // The table is built in memory first; running out of it fails the table like any other
    // fault and leaves the disk as it was.
    try {
        return create_part_table(attrs);
    } catch (const std::bad_alloc&) {
        idm.debug.print(LS_DBGLVL_ERR, "OOM :-(\n");
        return IDM_E_FDISK_PART_TABLE_FAILED;
    }
}

int idm_create_vtoc(nvlist_t* attrs)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto request = read_vtoc_request(attrs);
    if (!request)
        return IDM_E_VTOC_FAILED;
    // For the log only. In the default layout it counts the slices asked for, so it says 2 even
    // when swap is later found not to fit.
    const std::size_t count =
        request->default_layout ? (request->swap ? 2 : 1) : request->slices.size();
    idm.debug.print(LS_DBGLVL_INFO, "Creating %d slices on disk %s...\n", static_cast<int>(count),
                    request->disk.c_str());

    // Slice 2 is the backup slice, which by convention spans the whole disk; the label is read and
    // written through its raw device.
    const std::string device = "/dev/rdsk/" + request->disk + "s2";
    Device disk{open(device.c_str(), O_RDWR | O_NDELAY | O_CLOEXEC)};
    if (disk.fd < 0) {
        idm.debug.print(LS_DBGLVL_ERR, "Can't create VTOC, couldn't open %s device\n",
                        device.c_str());
        return IDM_E_VTOC_FAILED;
    }
    dk_geom geometry{};
    extvtoc vtoc{};
    if (!read_disk(disk.fd, device, geometry, vtoc))
        return IDM_E_VTOC_FAILED;
    lay_out(vtoc, geometry, *request);

    // Tested after lay_out, so a dry run still opens the disk, reads the label and logs the new
    // layout; only the write and the swap step are left out.
    if (idm.dry_run) {
        velmora::foundry::dry_run_pause();
        return IDM_E_SUCCESS;
    }
    if (write_extvtoc(disk.fd, &vtoc) < 0) {
        idm.debug.print(LS_DBGLVL_ERR, "Couldn't write VTOC to %s device, write_extvtoc() failed\n",
                        device.c_str());
        return IDM_E_VTOC_FAILED;
    }
    // Closed by hand so that the disk is no longer held open while swap -a runs; the -1 keeps the
    // destructor from closing it twice.
    close(disk.fd);
    disk.fd = -1;
    if (request->swap)
        add_swap_slice(request->disk);
    return IDM_E_SUCCESS;
}

// Gives the disk a VTOC label if it does not have one yet. Being able to read the geometry is the
// test for an existing label; in that case the function returns success and changes nothing, so a
// second call does no harm to the first one's result.
int idm_create_disk_label(nvlist_t* attrs)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto name = AttrView{attrs}.string(TI_ATTR_LABEL_DISK_NAME);
    if (!name) {
        idm.debug.print(
            LS_DBGLVL_ERR,
            "Can't create disk label, TI_ATTR_LABEL_DISK_NAME is required but not defined\n");
        return IDM_E_DISK_LABEL_FAILED;
    }
    const std::string disk{*name};
    const std::string device = "/dev/rdsk/" + disk + "s2";
    // O_NDELAY lets the open succeed on a disk that has no valid label, which is just the case
    // this function has to handle.
    Device opened{open(device.c_str(), O_RDWR | O_NDELAY | O_CLOEXEC)};
    if (opened.fd < 0) {
        idm.debug.print(LS_DBGLVL_ERR, "Can't create disk label, couldn't open %s device\n",
                        device.c_str());
        return IDM_E_DISK_LABEL_FAILED;
    }
    dk_geom geometry{};
    if (dkio_get_geometry(opened.fd, &geometry) == 0) {
        idm.debug.print(LS_DBGLVL_INFO, "Disk %s has a VTL label\n", disk.c_str());
        return IDM_E_SUCCESS;
    }
    // errno is read at once, before a log call or another library call can change it.
    const bool not_supported = errno == ENOTSUP;
    bool efi = false;
    if (not_supported) {
        dk_gpt* gpt = nullptr;
        // The EFI label is looked for only after ENOTSUP. A negative result means none could be
        // read; other values, 0 included, mean success.
        efi = efi_alloc_and_read(opened.fd, &gpt) >= 0;
        efi_free(gpt);
    }
    close(opened.fd);
    opened.fd = -1;

    // The answers are piped into format, which otherwise asks for them on the terminal. They
    // follow its questions one by one, so a missing or extra answer would be taken for the next
    // question.
    const char* script = "printf 'label\ny\nq\n'| /usr/sbin/format -d %s";
    if (efi) {
        idm.debug.print(LS_DBGLVL_INFO, "Disk %s has an EFI label\n", disk.c_str());
        // In expert mode the label command asks more questions than in the plain one, so each
        // script fits only its own form of the format command.
        script = "printf 'label\n0\nn\nn\nn\nq\n'| /usr/sbin/format -e -d  %s >/dev/null 2>&1";
    } else if (not_supported) {
        idm.debug.print(LS_DBGLVL_INFO, "Disk %s returns ENOTSUP but does not have an EFI label\n",
                        disk.c_str());
    } else {
        idm.debug.print(LS_DBGLVL_INFO, "Disk %s is unlabeled\n", disk.c_str());
    }
    idm.debug.print(LS_DBGLVL_INFO, "format: Creating VTL label for %s\n", disk.c_str());
    if (idm_system(Command{script, disk}) != 0) {
        idm.debug.print(LS_DBGLVL_ERR, "format: Couldn't label disk %s\n", disk.c_str());
        return IDM_E_DISK_LABEL_FAILED;
    }
    return IDM_E_SUCCESS;
}

// Has to be called before the work it is meant to hold back. The switch lasts for the life of the
// process, as nothing sets it to false again.
void idm_dryrun_mode(void)
{
    idm.dry_run = true;
}

} // extern "C"
