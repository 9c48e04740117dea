// What the disk layer's sources share: its debug writer, the conversion of the host's attributes,
// and what the bytes of a partition or slice tell.
#pragma once

#include "td_lib.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include <optional>
#include <string>

namespace velmora::scout {

// The disk layer's debug writer, "TDDM", whose texts hold at most 1023 characters.
inline constexpr DebugWriter tddm{"TDDM", 1023};

// One host attribute and the key it is carried over under; a table ends with an empty pair.
struct Conversion {
    const char* host;
    const char* ours;
};

extern const Conversion ddm_disk_attr_conv_tbl[];
extern const Conversion ddm_part_attr_conv_tbl[];
extern const Conversion ddm_slice_attr_conv_tbl[];

// The host's pairs under this library's keys, in the host's order; nothing when a pair of the
// table cannot be carried over.
std::optional<AttrList> ddm_conv_attr_list(nvlist_t* host, const Conversion* table);

// Whether the partition device carries a Linux swap signature, of either version.
bool ddm_is_linux_swap(const std::string& device);

// The last mount point that the slice's UFS superblock records, with an installation's "/a" taken
// off; the empty text when the slice holds no UFS.
std::string ddm_ufs_get_lastmount(const std::string& device);

} // namespace velmora::scout
