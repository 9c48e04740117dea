// The disk screen as a user drives it, without widgets: the rows of the editor over a disk that
// discovery found, Next and Back as the screen answers them, and the table the installation
// would write. The orchestrator is the real one, its discovery state set by the test.
#pragma once

#include "partitions/rules/editor.h"
#include "partitions/rules/leave_screen.h"

#include "../../../../tests/orchestrator/support.h"

#include <optional>
#include <string>
#include <vector>

namespace partitions_test {

using Entries = std::vector<std::string>;

inline constexpr std::uint64_t disk_sectors = maestral_test::disk_sectors;

// The orchestrator as discovery left it, with the disks a case adds.
class DiskScreen : public maestral_test::Orchestrator {
protected:
    // Partitions are "pN TT start+size", with "*" behind an active one and "~" behind one that
    // holds Linux swap, in disk order.
    void disk(const char* name, const std::optional<Entries>& partitions,
              std::uint64_t sectors = disk_sectors);
};

enum class Left { moved_on, stayed };

class Wizard {
public:
    // The screen over every disk discovery found, the first one selected.
    Wizard();
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    velmora::partitions::Editor editor;
    std::vector<velmora::partitions::DiskTables> disks;
    std::size_t active = 0;
    velmora::partitions::DiskTables& tables() { return disks[active]; }

    // Selecting a disk: its tables on the first selection, its rows each time.
    void select(std::size_t index);
    void show();
    Left next();
    void back();
    void reset();
    void whole_disk(bool whole);

    // What the user was shown on the last Next.
    std::vector<std::string> dialogs;
    bool asked = false;    // a warning question came up
    bool answer_ok = true; // how the user answers questions
    bool committed = false;

    // The table the installation would write: each used slot's type and sectors.
    Entries written() const;

private:
    disk_info* records_ = nullptr;
    std::vector<std::optional<unsigned>> last_restored_;
    velmora::partitions::ScreenDialogs screen_dialogs();
};

} // namespace partitions_test

namespace partitions_test {

// Runs a user's steps, separated by commas: "2:BF", "2:Unused", "2:Extended" choose a primary
// row's type (rows count from 1), "2=40.0" sets its size; "L2:BF" and "L2=15.0" do the same for
// the second logical row; "Next", "Back", "Reset", "Whole" and "Partition" are the buttons.
// Returns what the last Next did.
std::optional<Left> run_steps(Wizard& wizard, const std::string& steps);

} // namespace partitions_test
