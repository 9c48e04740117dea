// Whether the user may leave the disk screen with the proposed table, and the hand-over of that
// table to the orchestrator: the checks, the collapsed copy it is given, and how its answer is
// taken.
#pragma once

#include "disk_tables.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::partitions {

struct InstallSizes {
    std::uint64_t minimum_mib = 0;
    float minimum_gb = 0; // unrounded
    std::uint64_t recommended_mib = 0;
    float recommended_gb = 0; // whole GB
};

enum class DialogKind { error, warning_question };

struct Refusal {
    DialogKind kind;
    const char* primary; // untranslated; the program translates both texts
    const char* secondary;
};

// The first check the proposed table fails, or none. A warning question lets validation go on
// when the user answers OK.
std::optional<Refusal> check_proposed(const DiskTables* active, const InstallSizes& sizes);

// The first of the table's install partitions by order, or null.
const partition_info* brenvik_by_order(const disk_partition_info& table);
// The GB of the first install partition by slot, for the profile; none without one.
std::optional<float> install_size_gb(const disk_partition_info& table);

// A copy of the table as the orchestrator wants it: unused entries cleared, orders numbered
// again from 1 and from 5, each entry in the slot of its id. On a disk that could be read (its
// tables given), an entry that is a partition of the disk and has its size there keeps its place,
// and a new one that took the id of a partition that is gone takes another id.
Table collapse_partitions(const disk_partition_info& proposed, const DiskTables* readable);

enum class LayoutAnswer { accepted, adjusted, refused };

struct Laid {
    LayoutAnswer answer = LayoutAnswer::refused;
    std::uint16_t code = 0; // the orchestrator's reason when refused
};

// Asks the orchestrator to lay the proposed table out and takes its answer as the disk's table.
// Adjusted when it grew a partition or shrank one by more than 100 MiB.
Laid lay_out_proposed(DiskTables& active);

// The fixed name of an orchestrator code, or none for one without a name.
const char* layout_error_name(std::uint16_t code);
bool is_unsupported_config(std::uint16_t code);

} // namespace velmora::partitions
