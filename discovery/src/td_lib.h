// What the modules of the library share beyond the public calls.
#pragma once

#include "td_api.h"

#include "velmora/assertion.h"
#include "velmora/debug.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace velmora::scout {

// The manager's debug writer, "TDMG", whose texts hold at most 255 characters.
inline constexpr DebugWriter tdmg{"TDMG", 255};

// A device opened for reading without waiting, closed with this.
struct Fd {
    int fd;
    explicit Fd(const std::string& path) : fd(open(path.c_str(), O_RDONLY | O_NDELAY | O_CLOEXEC))
    {
    }
    ~Fd()
    {
        if (fd >= 0)
            close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

inline std::string base_name(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// What a command's wait status tells: its exit status, or 255 when it did not run.
inline int exit_status(int status)
{
    constexpr int not_run = 255;
    return status < 0 ? not_run : (status >> 8) & 0xFF;
}

// A caller's programming error, which stops the process in every build.
[[noreturn]] inline void assertion_failed(const char* expression)
{
    velmora::assertion_failed("libscout", expression);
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
