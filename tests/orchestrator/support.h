// What the orchestrator's tests share: a library reset to its load state for each case, disks that
// discovery would have found, tables in a compact notation, and the lines the library writes.
//
// A partition is written "pN TT start+size": its id, its type in hex and its sectors. Entries are
// listed in disk order, which gives their order: primaries count from 1, logical ones from 5. A
// slice is written "sN tag start+size".
#pragma once

#include "discovery_state.h"
#include "install_target.h"
#include "partition_table.h"
#include "sizing.h"
#include "slice_state.h"
#include "slice_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace maestral_test {

using Entries = std::vector<std::string>;

// The disk of the tables: 100 GiB, 255 heads by 63 sectors.
inline constexpr std::uint64_t disk_sectors = 209715200;
inline constexpr std::uint32_t cylinder = 16065;

velmora::maestral::PartitionTable partition_table(const char* disk, const Entries& entries);
Entries entries_of(const disk_partition_info& table);

velmora::maestral::SliceTable slice_table(const char* disk, const Entries& slices);
Entries slices_of(const disk_slice_info& table);

// Every line written through the logging service since the case began: "D<level> text" for
// debug lines, "L text" for install-log lines.
const std::vector<std::string>& written();
bool was_written(const std::string& line);

class Orchestrator : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A disk that discovery kept, with its discovered partition table when one is given.
    velmora::maestral::target_disk_info& add_disk(const char* name,
                                                  const std::optional<Entries>& partitions,
                                                  std::uint64_t sectors = disk_sectors);
    // Discovery has finished, having reported this many disks (by default those added).
    void finish_discovery(int reported = -1);
    // Commits a table for the disk as the wizard does, and expects it to be taken.
    void commit(const char* disk, const Entries& partitions);
    // The committed table.
    Entries committed() const;
    // The machine needs this much swap, on slice 1 when on_slice is set.
    void need_swap(std::uint32_t mib, bool on_slice);
};

} // namespace maestral_test
