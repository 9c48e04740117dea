// Random awkward disks and random edits, through the real orchestrator to the table that the
// installation would write. Whatever the user does, a partition whose row never warned keeps its
// type, place, size and active flag; nothing overlaps or leaves its container; there is one
// install partition of the size its row showed, unless the user was asked about adjusted sizes;
// and the orchestrator lays out what the wizard accepts. VELMORA_RANDOM_DISKS sets how many disks
// (a few seconds' worth by default), VELMORA_RANDOM_SEED the first seed.
#include "wizard_driver.h"

#include "partitions/rules/editor_log.h"
#include "partitions/rules/part_types.h"
#include "partitions/rules/sizes.h"

#include "ti_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace partitions_test {
namespace {

using namespace velmora::partitions;

constexpr std::uint64_t cylinder = maestral_test::cylinder;
// Counted in sectors of 512 bytes, like the other sizes used to build disks; 1024 * mib is
// therefore one GB.
constexpr std::uint64_t mib = 2048;
// The largest value a 32-bit sector field can hold. Disks may be bigger, but partitions are
// neither generated nor accepted beyond it.
constexpr std::uint64_t addressable = 0xFFFFFFFFULL;
constexpr std::uint64_t chain_pad = LOGICAL_PARTITION_PAD;
constexpr int default_disks = 20000;
// The same 100 MiB by which the orchestrator may shrink a partition before its answer counts as
// adjusted.
constexpr double tolerated_shrink_mib = 100;
// A row shows tenths of a GB, so the real size can differ from it by up to half a tenth: 0.05 *
// 1024 = 51.2 MiB.
constexpr double half_tenth_mib = 51.2;

using Random = std::mt19937_64;

std::uint64_t pick(Random& random, std::uint64_t low, std::uint64_t high)
{
    // The distribution requires low <= high, so an empty or reversed range yields low instead of
    // undefined behaviour.
    return high <= low ? low : std::uniform_int_distribution<std::uint64_t>{low, high}(random);
}

bool chance(Random& random, double probability)
{
    // This draws from the same generator as everything else in a run. Adding, removing or
    // reordering a draw changes what every later draw gives, and so which disk and edits a seed
    // stands for.
    return std::bernoulli_distribution{probability}(random);
}

template <typename T>
const T& one_of(Random& random, const std::vector<T>& choices)
{
    // The list must not be empty: size() - 1 would wrap round to a huge index.
    return choices[pick(random, 0, choices.size() - 1)];
}

// A partition of the disk as discovery reads it.
struct Laid {
    // Counts from 1, so it is one more than the slot in the table.
    unsigned id;
    unsigned type;
    // In sectors from the start of the disk, for logical partitions too, not from the start of
    // their container.
    std::uint64_t start;
    std::uint64_t size;
    bool active = false;
    bool swap = false;
};

std::string notation(const Laid& part)
{
    // For example, id 5, type 0x82, start 4096, size 81920 and swap set give "p5 82 4096+81920~".
    // Two 20-digit numbers and the rest still fit in the buffer.
    char text[96];
    std::snprintf(text, sizeof text, "p%u %02X %llu+%llu%s%s", part.id, part.type,
                  static_cast<unsigned long long>(part.start),
                  static_cast<unsigned long long>(part.size), part.active ? "*" : "",
                  part.swap ? "~" : "");
    return text;
}

// Sizes that make rows awkward: under a tenth of a GB, a few GB, or much of what is left.
std::uint64_t a_size(Random& random, std::uint64_t room, std::uint64_t align)
{
    std::uint64_t size = 0;
    // Two draws in ten give 1 to 60 MiB, four give 1 to 80 steps of 128 MiB (up to 10 GB), and
    // four give the whole, a half, a third or a quarter of the room.
    const int kind = static_cast<int>(pick(random, 0, 9));
    if (kind < 2)
        size = pick(random, 1, 60) * mib;
    else if (kind < 6)
        size = pick(random, 1, 80) * 1024 * mib / 8;
    else
        size = room / pick(random, 1, 4);
    // The first two kinds ignore the room, so the size is cut here to keep the partition inside
    // the disk or its container.
    size = std::min(size, room);
    // Rounds down to whole cylinders in most cases and leaves the rest unaligned on purpose of the
    // draw. Sizes up to one cylinder are left alone, since rounding could turn them into 0.
    if (align == cylinder && size > cylinder && chance(random, 0.7))
        size -= size % cylinder;
    return size;
}

std::uint64_t a_gap(Random& random, std::uint64_t align)
{
    // Three of the six draws fall to the default, so about half of the partitions follow their
    // neighbour without free space.
    switch (pick(random, 0, 5)) {
    case 0:
        return pick(random, 1, 40) * mib;
    case 1:
        return pick(random, 1, 30) * 1024 * mib;
    case 2:
        return align;
    default:
        return 0;
    }
}

std::vector<Laid> logicals_in(Random& random, const Laid& extended, std::uint64_t align)
{
    std::vector<Laid> logicals;
    std::uint64_t cursor = extended.start;
    const std::uint64_t end = extended.start + extended.size;
    const std::uint64_t count = pick(random, 0, 4);
    // Each pass either adds a partition or ends the loop, so the ids run from 5 without holes, in
    // disk order.
    for (unsigned id = 5; logicals.size() < count; ++id) {
        // The padding comes on top of the gap, even when the gap is 0, because the sectors ahead
        // of a logical partition have to hold its chain record.
        cursor += a_gap(random, align) + (align == cylinder ? chain_pad : mib);
        if (cursor + mib >= end)
            break;
        const std::uint64_t size = a_size(random, end - cursor, align);
        if (size == 0)
            break;
        // No extended type is on offer, so containers do not nest.
        const unsigned type = one_of<unsigned>(random, {0x07, 0x83, 0x82, 0xBF, 0x0C, 0x0B});
        logicals.push_back({id, type, cursor, size, false, type == 0x82 && chance(random, 0.5)});
        cursor += size;
    }
    return logicals;
}

// Primaries in random slots, out of disk order, with gaps, tiny ones and one extended partition
// with its logical partitions; aligned to cylinders or to MiB.
Entries a_disk(Random& random, std::uint64_t sectors)
{
    const std::uint64_t align = chance(random, 0.5) ? cylinder : mib;
    // A disk of 6442450944 sectors is filled only up to 4294967295; the space behind that stays
    // free.
    const std::uint64_t limit = std::min(sectors, addressable);
    std::vector<unsigned> ids = {1, 2, 3, 4};
    // The cursor below moves forward through the disk while the ids come shuffled, so p4 may well
    // lie ahead of p1.
    std::shuffle(ids.begin(), ids.end(), random);
    std::vector<Laid> primaries;
    // Starts at one alignment unit or 1 to 4 GB in, which leaves free space ahead of the first
    // partition. It is not 0, so the boot record stays uncovered.
    std::uint64_t cursor = chance(random, 0.8) ? align : pick(random, 1, 4) * 1024 * mib;
    const std::uint64_t count = pick(random, 0, 4);
    bool extended = false;
    // The count is at most 4, the number of shuffled ids, and at least one MiB must remain for
    // another partition.
    for (std::size_t index = 0; index < count && cursor + mib < limit; ++index) {
        const std::uint64_t size = a_size(random, limit - cursor, align);
        if (size == 0)
            break;
        std::vector<unsigned> types = {0x07, 0x0C, 0x83, 0x82, 0xBF, 0x0B, 0x06};
        // Until a container has been drawn, 3 of the 10 choices are extended types. Afterwards
        // they are left out, so a disk gets at most one container.
        if (!extended)
            types.insert(types.end(), {0x05, 0x0F, 0x0F});
        const unsigned type = one_of(random, types);
        extended = extended || is_extended(static_cast<std::uint8_t>(type));
        primaries.push_back({ids[index], type, cursor, size, chance(random, 0.3),
                             type == 0x82 && chance(random, 0.5)});
        cursor += size + a_gap(random, align);
    }
    // Logical partitions are listed straight after their container. They are drawn only now, when
    // all primaries have been placed.
    Entries entries;
    for (const auto& part : primaries) {
        entries.push_back(notation(part));
        if (is_extended(static_cast<std::uint8_t>(part.type)))
            for (const auto& logical : logicals_in(random, part, align))
                entries.push_back(notation(logical));
    }
    return entries;
}

// The table as the installation would write it, read from the fdisk target's arrays.
struct Written {
    bool whole = false;
    std::map<int, Laid> slots; // by slot
};

Written read_written()
{
    Written written;
    auto list = velmora::AttrList::make();
    const auto* target = velmora::maestral::committed_target();
    // Either failure is reported and an empty result returned. The caller's checks then run on a
    // table without partitions, so further failures may follow from this one.
    if (!target || om_set_fdisk_target_attrs(list->get(), target->dinfo.disk_name) != 0) {
        ADD_FAILURE() << "the committed table makes no fdisk target: " << om_get_error();
        return written;
    }
    const velmora::AttrView view = list->view();
    // With the whole-disk flag set the slots stay empty, so callers must look at this flag before
    // they read anything into missing partitions.
    written.whole = view.boolean(TI_ATTR_FDISK_WDISK_FL) == true;
    if (written.whole)
        return written;
    const auto ids = view.uint8_array(TI_ATTR_FDISK_PART_IDS);
    const auto starts = view.uint64_array(TI_ATTR_FDISK_PART_RSECTS);
    const auto sizes = view.uint64_array(TI_ATTR_FDISK_PART_NUMSECTS);
    // The three arrays run in parallel by slot, and type 0 marks an unused slot: index 4 becomes
    // p5. The active flag comes from the target's own partition table, and swap is left false
    // because no check compares it.
    for (std::size_t slot = 0; ids && slot < ids->size(); ++slot)
        if ((*ids)[slot] != 0)
            written.slots[static_cast<int>(slot)] = {static_cast<unsigned>(slot + 1),
                                                     (*ids)[slot],
                                                     (*starts)[slot],
                                                     (*sizes)[slot],
                                                     target->dparts->pinfo[slot].active != 0,
                                                     false};
    return written;
}

std::string describe(const Written& written)
{
    std::ostringstream text;
    for (const auto& [slot, part] : written.slots)
        text << notation(part) << ", ";
    return text.str();
}

// What the rows showed when the user pressed Next.
struct Shown {
    // Filled from the whole history of the disk's rows, not just from those that warn at the
    // moment of Next.
    std::set<int> warned_ids; // original partitions the rows warned about
    bool whole = false;
    // Empty for a whole-disk install or when no row shows the install partition; the size is then
    // not checked.
    std::optional<double> install_gb;
};

class Editing {
public:
    // Both are borrowed and must outlive this object. The caller keeps using the generator between
    // steps, and prints the story when a check fails.
    Editing(Random& random, std::string& story) : random_(random), story_(story) {}

    Wizard wizard;

    void step()
    {
        Editor& editor = wizard.editor;
        // Out of 20 draws, 5 change a primary size, 3 a primary type, 3 a logical size and 2 a
        // logical type; Reset, the whole-disk switch and the change of disk get 1 each. The other
        // 4 do nothing, and neither does an edit whose row cannot take it.
        switch (pick(random_, 0, 19)) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            return primary_size(editor);
        case 5:
        case 6:
        case 7:
            return primary_type(editor);
        case 8:
        case 9:
        case 10:
            return logical_size(editor);
        case 11:
        case 12:
            return logical_type(editor);
        case 13:
            return act("Reset", [this] {
                wizard.reset();
                // Forgets the warnings of all disks, not just the active one. It runs inside the
                // action, so act() afterwards notes again whatever the rows still warn about.
                warned_.clear();
            });
        case 14:
            // The story names the mode being switched to, so the label is chosen before the switch
            // is made.
            return act(wizard.tables().whole_disk ? "Partition" : "Whole",
                       [this] { wizard.whole_disk(!wizard.tables().whole_disk); });
        case 15:
            if (wizard.disks.size() > 1) {
                const std::size_t other = (wizard.active + 1) % wizard.disks.size();
                return act("Disk " + std::to_string(other),
                           [this, other] { wizard.select(other); });
            }
            return;
        default:
            return;
        }
    }

    // Next, and the checks of what it wrote when it moved on.
    bool next_and_check()
    {
        // Has to be taken before Next: the orchestrator's answer becomes the disk's table, and the
        // rows' promise could no longer be told from the result.
        const Shown shown = what_is_shown();
        story_ += "Next; ";
        const Left left = wizard.next();
        if (left == Left::stayed) {
            // Staying is a legitimate outcome, for instance when no install partition was chosen.
            // Only a dialog that begins with "Internal" is a failure, as the wizard's own checks
            // had then let the table through.
            for (const auto& text : wizard.dialogs)
                if (text.rfind("Internal", 0) == 0)
                    ADD_FAILURE() << "the orchestrator refused what the wizard accepted: " << text;
            return false;
        }
        check(shown, read_written());
        return true;
    }

    void back()
    {
        story_ += "Back; ";
        wizard.back();
        // The rows may warn on return without any new edit, so they are read again here.
        note_warnings();
    }

private:
    Random& random_;
    std::string& story_;
    // Ids are added and, short of Reset, not taken out. A partition whose row warned once stays
    // exempt from the checks even if the warning later goes away.
    std::map<std::size_t, std::set<int>> warned_; // per disk

    template <typename Action>
    void act(const std::string& what, Action action)
    {
        // Recorded before the action runs, so that the story ends with the edit that caused a
        // failure.
        story_ += what + "; ";
        action();
        note_warnings();
        check_picture();
    }

    // The picture of the disk stays one block per entry, and the rows one per logical entry.
    void check_picture()
    {
        const DiskTables& tables = wizard.tables();
        for (const BlockList* list :
             {&tables.modified_lists.primary, &tables.modified_lists.logical}) {
            // A fresh set for each list. Id 0 may repeat, as blocks that are no partition share
            // it; any other id may occur once per list.
            std::set<int> ids;
            for (const auto& block : *list) {
                const int id = block.partinfo.partition_id;
                EXPECT_TRUE(id == 0 || ids.insert(id).second) << "two blocks of p" << id;
            }
        }
        std::size_t logical_rows = 0;
        for (const auto& row : wizard.editor.rows)
            logical_rows += row.logicals.size();
        // Logical entries come after the FD_NUMPART primary ones, so a last index of 6 means two
        // logical partitions when there are 4 primaries.
        const auto logical_entries =
            static_cast<std::size_t>(get_last_logical_index(*tables.modified) - FD_NUMPART);
        EXPECT_EQ(logical_rows, logical_entries) << "rows and logical partitions differ";
    }

    double a_value(const Spinner& spinner)
    {
        // One value in five is a bound itself, the lower or the upper with equal chance, since a
        // plain draw would seldom hit the ends of the range.
        if (chance(random_, 0.2))
            return chance(random_, 0.5) ? spinner.lower : spinner.upper;
        // Draws in whole tenths, as a user would type them: bounds 0.0 and 12.3 become 0 and 123,
        // and a draw of 57 gives 5.7. Rounding keeps 12.3 * 10 from being truncated to 122.
        const auto low = static_cast<std::uint64_t>(std::llround(spinner.lower * 10));
        const auto high = static_cast<std::uint64_t>(std::llround(spinner.upper * 10));
        return static_cast<double>(pick(random_, low, high)) / 10;
    }

    void primary_size(Editor& editor)
    {
        const int row = static_cast<int>(pick(random_, 0, 3));
        const Spinner& spinner = editor.rows[static_cast<std::size_t>(row)].spinner;
        if (!spinner.sensitive)
            return;
        // Rounding a bound to tenths can step over it: an upper bound of 39.97 becomes 400 tenths,
        // or 40.0, and is brought back to 39.97 here.
        const double value = std::clamp(a_value(spinner), spinner.lower, spinner.upper);
        // A spin button tells only of a value that changed.
        if (value == spinner.value)
            return;
        // The story counts rows from 1, as the scripted cases do, while the editor's handler takes
        // them from 0.
        act(std::to_string(row + 1) + "=" + one_decimal_text(value),
            [&] { editor.primary_partition_spinner_value_changed(row, value); });
    }

    void primary_type(Editor& editor)
    {
        const int row = static_cast<int>(pick(random_, 0, 3));
        const PrimaryRow& shown = editor.rows[static_cast<std::size_t>(row)];
        const int combo = static_cast<int>(pick(random_, 0, 2));
        // Skips a locked combo, and a choice that is already set, which would be no change.
        if (!shown.combo_sensitive || combo == shown.combo)
            return;
        act(std::to_string(row + 1) + ":" + std::to_string(combo),
            [&] { editor.primary_partition_combo_changed(row, combo); });
    }

    bool a_logical(Editor& editor, int& row, std::size_t& position)
    {
        // Takes the first row that holds logical partitions. When there is none it returns false,
        // with row at FD_NUMPART and position untouched, so callers must not use either.
        for (row = 0; row < FD_NUMPART; ++row) {
            const auto& logicals = editor.rows[static_cast<std::size_t>(row)].logicals;
            if (!logicals.empty()) {
                position = pick(random_, 0, logicals.size() - 1);
                return true;
            }
        }
        return false;
    }

    void logical_size(Editor& editor)
    {
        int row = 0;
        std::size_t position = 0;
        if (!a_logical(editor, row, position))
            return;
        const auto& logical = editor.rows[static_cast<std::size_t>(row)].logicals[position];
        if (!logical.spinner.sensitive)
            return;
        const double value =
            std::clamp(a_value(logical.spinner), logical.spinner.lower, logical.spinner.upper);
        if (value == logical.spinner.value)
            return;
        act("L" + std::to_string(position + 1) + "=" + one_decimal_text(value),
            [&] { editor.logical_partition_spinner_value_changed(row, position, value); });
    }

    void logical_type(Editor& editor)
    {
        int row = 0;
        std::size_t position = 0;
        if (!a_logical(editor, row, position))
            return;
        const auto& logical = editor.rows[static_cast<std::size_t>(row)].logicals[position];
        // Logical rows are offered two choices, where primary rows have three.
        const int combo = static_cast<int>(pick(random_, 0, 1));
        if (!logical.combo_sensitive || combo == logical.combo)
            return;
        act("L" + std::to_string(position + 1) + ":" + std::to_string(combo),
            [&] { editor.logical_partition_combo_changed(row, position, combo); });
    }

    // Every row that warns has warned about the partition on the disk it stands for.
    void note_warnings()
    {
        const DiskTables& tables = wizard.tables();
        auto& warned = warned_[wizard.active];
        const Editor& editor = wizard.editor;
        for (int index = 0; index < FD_NUMPART; ++index) {
            const PrimaryRow& row = editor.rows[static_cast<std::size_t>(index)];
            // Rows follow the order of the entries, which counts from 1, and not their id. The id
            // is what gets noted, because it ties the entry to the partition on the disk.
            const partition_info* entry = part_by_order(*tables.modified, index + 1);
            if (row.warns() && entry)
                warned.insert(entry->partition_id);
            // A container that warns warns about what it holds, or held on the disk.
            const partition_info* found =
                entry ? part_by_id(*tables.original, entry->partition_id) : nullptr;
            // The type on the disk counts too: a row changed from Extended to another type no
            // longer looks like a container, yet its logical partitions are lost with it.
            const bool container = row.warns() && entry &&
                                   (is_extended(entry->partition_type) ||
                                    (found && is_extended(found->partition_type)));
            for (const auto& logical : row.logicals) {
                const partition_info* inner =
                    part_by_order(*tables.modified, logical.orderindex + 1);
                if ((logical.warns() || container) && inner)
                    warned.insert(inner->partition_id);
            }
            // Covers every logical id, because the rows of logical partitions that are already
            // gone are no longer there to be visited above.
            if (container)
                for (int id = first_logical_order; id <= last_order; ++id)
                    warned.insert(id);
        }
    }

    Shown what_is_shown()
    {
        Shown shown;
        shown.whole = wizard.tables().whole_disk;
        shown.warned_ids = warned_[wizard.active];
        const DiskTables& tables = wizard.tables();
        // Kept as a pointer into the proposed table. The loop below compares addresses, so it
        // finds a row only where the modified table is that same table; the whole-disk case has
        // returned by then.
        const partition_info* install = brenvik_by_order(*tables.proposed());
        if (!install || shown.whole)
            return shown;
        const Editor& editor = wizard.editor;
        for (int index = 0; index < FD_NUMPART; ++index) {
            const PrimaryRow& row = editor.rows[static_cast<std::size_t>(index)];
            if (part_by_order(*tables.modified, index + 1) == install)
                shown.install_gb = row.spinner.value;
            // Here orderindex counts from 0 and orders from 1, hence the + 1.
            for (const auto& logical : row.logicals)
                if (part_by_order(*tables.modified, logical.orderindex + 1) == install)
                    shown.install_gb = logical.spinner.value;
        }
        return shown;
    }

    void check(const Shown& shown, const Written& written)
    {
        const DiskTables& tables = wizard.tables();
        // Adds the written layout to each failure reported from here to the end of the function,
        // including those of the called checks.
        SCOPED_TRACE("written: " + describe(written));
        if (shown.whole) {
            EXPECT_TRUE(written.whole);
            return;
        }
        // Runs before the return for a whole-disk result, so that taking the whole disk still
        // fails if it wipes out a partition whose row had not warned.
        check_kept(shown, tables, written);
        // One install partition over the whole disk is installed as the whole disk.
        if (written.whole)
            return;
        check_geometry(tables, written);
        check_install(shown, written);
    }

    void check_kept(const Shown& shown, const DiskTables& tables, const Written& written)
    {
        // A disk that could not be read has no earlier partitions to keep.
        if (!tables.readable())
            return;
        for (const auto& entry : tables.original->pinfo) {
            if (is_unused(entry) || shown.warned_ids.count(entry.partition_id))
                continue;
            // Looked up by the slot of its id, so a partition that was written intact but under
            // another number counts as lost.
            const auto found = written.slots.find(entry.partition_id - 1);
            if (written.whole || found == written.slots.end()) {
                ADD_FAILURE() << "p" << int{entry.partition_id} << " was lost without a warning";
                continue;
            }
            const Laid& part = found->second;
            // An install partition may change its type byte to 0xBF; no other change of type
            // passes without a warning.
            const bool converted = entry.partition_type == OM_PTYPE_BRENVIK && part.type == 0xBF;
            EXPECT_TRUE(part.type == entry.partition_type || converted)
                << "p" << int{entry.partition_id} << " changed its type without a warning";
            // Place and size are compared to the sector, with no rounding allowed, because a shift
            // of a single sector already makes the data unreadable.
            EXPECT_EQ(part.start, entry.partition_offset_sec)
                << "p" << int{entry.partition_id} << " moved without a warning";
            EXPECT_EQ(part.size, entry.partition_size_sec)
                << "p" << int{entry.partition_id} << " changed its size without a warning";
            EXPECT_EQ(part.active, entry.active != 0)
                << "p" << int{entry.partition_id} << " changed its active flag";
        }
    }

    void check_geometry(const DiskTables& tables, const Written& written)
    {
        const std::uint64_t sectors = velmora::maestral::committed_target()->dinfo.disk_size_sec;
        const std::uint64_t limit = std::min(sectors, addressable);
        std::vector<Laid> primaries;
        std::vector<Laid> logicals;
        std::optional<Laid> extended;
        for (const auto& [slot, part] : written.slots) {
            EXPECT_GT(part.size, 0U) << "p" << part.id << " has no sectors";
            if (slot < FD_NUMPART) {
                primaries.push_back(part);
                EXPECT_LE(part.start + part.size, limit) << "p" << part.id << " leaves the disk";
                // Sector 0 holds the boot record and the partition table itself.
                EXPECT_GT(part.start, 0U) << "p" << part.id << " covers the boot record";
            } else {
                logicals.push_back(part);
            }
        }
        for (const auto& part : primaries)
            if (is_extended(static_cast<std::uint8_t>(part.type))) {
                EXPECT_FALSE(extended.has_value()) << "two extended partitions";
                extended = part;
            }
        auto by_start = [](const Laid& one, const Laid& other) { return one.start < other.start; };
        std::sort(primaries.begin(), primaries.end(), by_start);
        // Once sorted by start, comparing neighbours is enough: if each one ends before the next
        // begins, no two can overlap. Touching is allowed.
        for (std::size_t index = 1; index < primaries.size(); ++index)
            EXPECT_LE(primaries[index - 1].start + primaries[index - 1].size,
                      primaries[index].start)
                << "p" << primaries[index - 1].id << " overlaps p" << primaries[index].id;
        // Returns early because the checks below dereference the container.
        if (!logicals.empty() && !extended) {
            ADD_FAILURE() << "logical partitions without an extended partition";
            return;
        }
        std::sort(logicals.begin(), logicals.end(), by_start);
        // The first chain record lies at the very start of the container, and later ones somewhere
        // behind the previous logical partition. The comparison is therefore strict: after one
        // that fills 1063 to 1562, chain is 1563 and the next may start at 1564 at the earliest.
        std::uint64_t chain = extended ? extended->start : 0;
        for (const auto& part : logicals) {
            // Each logical partition's chain record lies ahead of it, outside every partition.
            EXPECT_GT(part.start, chain) << "p" << part.id << " covers a chain record";
            EXPECT_LE(part.start + part.size, extended->start + extended->size)
                << "p" << part.id << " leaves the extended partition";
            chain = part.start + part.size;
        }
        (void)tables;
    }

    void check_install(const Shown& shown, const Written& written)
    {
        const Laid* install = nullptr;
        for (const auto& [slot, part] : written.slots)
            if (part.type == 0xBF) {
                // Fails on the second one found, as the pointer is then already set.
                EXPECT_EQ(install, nullptr) << "two install partitions";
                install = &part;
            }
        // Leaves this function only, which keeps the size check from dereferencing null; the fatal
        // failure also ends the loop over the disks.
        ASSERT_NE(install, nullptr) << "no install partition";
        // Once the user was asked about adjusted sizes, the result may differ from the row by any
        // amount.
        if (wizard.asked || !shown.install_gb)
            return;
        // The orchestrator may take up to 100 MiB without asking; the row shows tenths of a GB.
        const double got_mib = static_cast<double>(install->size) / mib;
        // The two tolerances add up to 151.2 MiB either way: a row showing 20.0 GB is 20480 MiB,
        // so 20328.8 to 20631.2 pass.
        EXPECT_NEAR(got_mib, *shown.install_gb * 1024, tolerated_shrink_mib + half_tenth_mib)
            << "p" << install->id << " has another size than its row showed";
    }
};

class RandomEdits : public DiskScreen {};

int disks_to_try()
{
    const char* wanted = std::getenv("VELMORA_RANDOM_DISKS");
    // Text that is no number gives 0. No disk is then tried, and the final check fails, as 0 is
    // not greater than 0.
    return wanted ? std::atoi(wanted) : default_disks;
}

std::uint64_t first_seed()
{
    const char* wanted = std::getenv("VELMORA_RANDOM_SEED");
    // Each run adds its index to this. A reported seed can be replayed by itself by setting it
    // here and the number of disks to 1.
    return wanted ? std::strtoull(wanted, nullptr, 10) : 1;
}

TEST_F(RandomEdits, KeepWhatTheRowsDoNotWarnAbout)
{
    set_log_sink(nullptr);
    // Besides the usual size these are 8 GB, 30 GB and 3072 GB; the last is larger than 32-bit
    // sector numbers can address.
    const std::vector<std::uint64_t> sizes = {disk_sectors, 16777216, 62914560, 6442450944};
    const int count = disks_to_try();
    const std::uint64_t seed = first_seed();
    int moved_on = 0;
    for (int run = 0; run < count && !HasFatalFailure(); ++run) {
        // Run by hand to give each disk a fresh fixture. The framework has already called SetUp
        // once and will call TearDown once more at the end, so the calls stay paired.
        TearDown();
        SetUp();
        // Repeated in each run, after SetUp has started things anew.
        ls_set_dbg_level(LS_DBGLVL_ERR);
        Random random{seed + static_cast<std::uint64_t>(run)};
        std::string story = "seed " + std::to_string(seed + static_cast<std::uint64_t>(run)) + ": ";
        const int disks = chance(random, 0.2) ? 2 : 1;
        for (int index = 0; index < disks; ++index) {
            const std::uint64_t sectors = one_of(random, sizes);
            const std::string name = "c0d" + std::to_string(index);
            const bool blank = chance(random, 0.1);
            std::optional<Entries> entries;
            // A blank disk is passed on without entries, which differs from a readable disk with
            // an empty table, as a_disk may return.
            if (!blank)
                entries = a_disk(random, sectors);
            std::ostringstream text;
            text << name << " " << sectors << (blank ? " blank" : "") << " {";
            for (const auto& entry : entries.value_or(Entries{}))
                text << entry << ", ";
            story += text.str() + "} ";
            disk(name.c_str(), entries, sectors);
        }
        finish_discovery();
        // Created after discovery, because its wizard member is built along with it.
        Editing editing{random, story};
        const int steps = static_cast<int>(pick(random, 1, 14));
        // Failures from before the edits are told apart, so that this story is printed only for a
        // failure that arose during them.
        const bool failed_before = HasFailure();
        // Once Next has moved on, only Back returns to the screen.
        bool on_screen = true;
        for (int step = 0; step < steps && on_screen; ++step) {
            editing.step();
            // Next is pressed after about one step in seven, so several edits usually pile up
            // before a layout is checked.
            if (chance(random, 0.15) && editing.next_and_check()) {
                ++moved_on;
                on_screen = chance(random, 0.5);
                if (on_screen)
                    editing.back();
            }
        }
        // A run still on the screen ends with one more Next, so that edits made since the last one
        // are checked too.
        if (on_screen && editing.next_and_check())
            ++moved_on;
        // Stops at the first failing disk, with the seed, the disks and the edits made, instead of
        // burying it under later ones.
        if (!failed_before && HasFailure()) {
            ADD_FAILURE() << story;
            return;
        }
    }
    RecordProperty("moved_on", moved_on);
    std::printf("%d disks, %d accepted layouts\n", count, moved_on);
    // Guards against a run that passes because nearly everything was refused: 20000 disks need
    // more than 5000 accepted layouts. One disk can count several times, once for each Next that
    // moved on.
    EXPECT_GT(moved_on, count / 4) << "too few edits were accepted to tell anything";
}

} // namespace
} // namespace partitions_test
