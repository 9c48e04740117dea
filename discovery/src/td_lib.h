// What the modules of the library share beyond the public calls.
#pragma once

#include "td_api.h"

#include "velmora/debug.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::scout {

// The manager's debug writer, "TDMG", whose texts hold at most 255 characters.
inline constexpr DebugWriter tdmg{"TDMG", 255};

// A caller's programming error: the process stops, naming the broken expression as the
// library's interface states it, in every build.
[[noreturn]] inline void assertion_failed(const char* expression)
{
    std::fprintf(stderr, "libscout: assertion failed: %s\n", expression);
    std::abort();
}

} // namespace velmora::scout

extern "C" {

// The by-disk search behind td_discover_partition_by_disk and td_discover_slice_by_disk.
nvlist_t** td_discover_object_by_disk(td_object_type_t kind, const char* disk, int* count);

// A debug message of the manager's.
void td_debug_print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Appends an object whose descriptor is its list, with the list cached; 0 or TD_ERR_NO_MEMORY,
// when the list stays the caller's.
int add_td_discovered_obj(td_object_type_t kind, nvlist_t* attrs);

// Checks (when asked) and mounts the slice read-only or as `options` say: 1 mounted, -2 the
// mount failed, -4 the check failed or was refused.
int td_fsck_mount(const char* mount_point, const char* slice, int check, const char* raw_slice,
                  const char* options, const char* fstype);

// 1 when the slice holds a file system of that type, else 0.
int td_is_fstyp(const char* slice, const char* fstype);

// The manager's slice descriptor list, obtained when it is not held yet; null when the disk layer
// gives none, and an empty list on a machine without slices.
ddm_handle_t* td_slice_handles(void);
// 1 when the slice's list belongs to a discovered disk, else 0.
int td_slice_has_disk(nvlist_t* slice);

// The instance search: appends the instance objects; 0, TD_ERR_END, TD_ERR_MNTTAB or
// TD_ERR_NO_MEMORY.
int os_discover(void);
// Appends the devices of importable pools as instances of their own.
void td_be_list(void);
// 1 when the core package record is under the alternate root (of the zone with that scratch
// name, when given), else 0.
int usr_packages_exist(const char* zone);
// The text after the first separator of the line, cut at its newline and trimmed; null when the
// separator is absent. The line is changed in place.
char* td_get_value(char* line, char separator);
}
