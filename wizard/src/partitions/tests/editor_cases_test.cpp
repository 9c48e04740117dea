// Edits that destroyed data on awkward disks, each followed to the table the installation would
// write, to the sector. Disks have 209715200 sectors; rows count from 1.
#include "wizard_driver.h"

#include <gmock/gmock.h>

namespace partitions_test {
namespace {

using ::testing::ElementsAreArray;

// Each case is a script for one disk. Entries read "pN TYPE start+size", with the type in hex,
// start and size in sectors, and * for the active partition. A missing on_disk stands for a blank
// disk.
struct EditCase {
    const char* what;
    std::optional<Entries> on_disk;
    const char* steps;
    Left left;
    // In the last case the second Next is refused, so this still holds what the first one laid
    // out: p5 starts at 16128, 63 sectors into p1, and is 63 sectors shorter than p1.
    Entries written;                  // after the last Next that moved on
    std::vector<std::string> dialogs; // of the last Next
};

// One GB is 2097152 sectors, so the 83886080 sectors of p2 in the "given back" case are exactly
// 40.0 GB, and setting 40.0 again has to restore that very number.
const EditCase edit_cases[] = {
    {"a FAT32 partition is no container: the logical partitions behind it stay",
     Entries{"p1 0C 2048+125827072*", "p2 0F 125829120+83886080", "p5 07 125831168+83884032"},
     "1:BF, 1=50.0, Next",
     Left::moved_on,
     {"p1 BF 16065+104843264*", "p2 0F 125829120+83886080", "p5 07 125831168+83884032"},
     {}},
    {"a partition made in free space before an out-of-order slot lands in that space",
     Entries{"p4 07 2048+104855552*"},
     "2:BF, Next",
     Left::moved_on,
     {"p1 BF 104857600+104857600", "p4 07 2048+104855552*"},
     {}},
    {"a logical partition smaller than a tenth of a GB keeps its row and its place",
     Entries{"p1 05 2048+209713152", "p5 83 4096+81920", "p6 07 73400320+62914560"},
     "L2:BF, L2=15.0, L2=7.0, Next",
     Left::moved_on,
     {"p1 05 2048+209713152", "p5 83 4096+81920", "p6 07 73400320+62914560",
      "p8 BF 86079+14680001"},
     {"The selected partition is smaller than the recommended minimum size."}},
    {"unedited partitions keep their numbers and the active flag",
     Entries{"p2 BF 2048+62912512", "p3 07 62914560+62914560*"},
     "Next",
     Left::moved_on,
     {"p2 BF 2048+62912512", "p3 07 62914560+62914560*"},
     {}},
    {"a partition given back its size on the disk gets back its sectors",
     Entries{"p1 07 2048+125827072*", "p2 BF 125829120+83886080"},
     "2=20.0, Next, Back, 2=40.0, Next",
     Left::moved_on,
     {"p1 07 2048+125827072*", "p2 BF 125829120+83886080"},
     {}},
    {"on a blank disk a logical partition set back to Unused is not written",
     std::nullopt,
     "1:Extended, L1:BF, Next, Back, L1:Unused, Next",
     Left::stayed,
     {"p1 05 16065+209699135*", "p5 BF 16128+209699072"},
     {"The selected disk contains no Brenvik partitions."}},
};

class EditCases : public DiskScreen, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCases, WriteWhatTheRowsShow)
{
    const EditCase& edit = GetParam();
    // The disk has to be in place before discovery finishes, and the wizard is built after both.
    disk("c0d0", edit.on_disk);
    finish_discovery();
    Wizard wizard;
    const auto left = run_steps(wizard, edit.steps);
    // Stops here when the steps gave no result, because the next line dereferences it.
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(*left, edit.left);
    EXPECT_THAT(wizard.dialogs, ElementsAreArray(edit.dialogs));
    // Order and count must match too, so an extra partition fails just as a missing one does. On a
    // mismatch the proposed table is printed beside the written one.
    EXPECT_THAT(wizard.written(), ElementsAreArray(edit.written))
        << ::testing::PrintToString(maestral_test::entries_of(*wizard.tables().modified))
        << ::testing::PrintToString(maestral_test::written());
}

INSTANTIATE_TEST_SUITE_P(Awkward, EditCases, ::testing::ValuesIn(edit_cases));

} // namespace
} // namespace partitions_test
