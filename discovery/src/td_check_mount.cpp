// What instance discovery asks of a candidate slice: whether it holds a file system of a type,
// and a check and read-only mount of it.
#include "td_api.h"
#include "td_lib.h"

#include "host/fstyp.h"

#include "velmora/command.h"
#include "velmora/runner.h"

#include "ls_api.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

using velmora::scout::exit_status;
using velmora::scout::Fd;
using velmora::scout::tdmg;

// Stands in the warning where an exit status would be when the mount point is refused, since no
// command has run by then.
constexpr int refused_root = 33;

// Gives -4 both for a refused mount point and for a failed check, so only the logged number tells
// the two apart.
int check_failure(int status, const std::string& fstype, const std::string& raw)
{
    tdmg.print(LS_DBGLVL_WARN, "Unrecognized failure %d from 'fsck -m -F %s %s'\n", status,
               fstype.c_str(), raw.c_str());
    return -4;
}

} // namespace

// Returns 1 once the slice is mounted, -2 when the mount command fails and -4 when the request is
// refused or the check fails. A null slice, options or fstype becomes an empty string.
extern "C" int td_fsck_mount(const char* mount_point, const char* slice, int check,
                             const char* raw_slice, const char* options, const char* fstype)
{
    const std::string type = fstype != nullptr ? fstype : "";
    const std::string block = std::string("/dev/dsk/") + (slice != nullptr ? slice : "");
    // The check runs on the raw device and the mount on the block device. Without a raw_slice,
    // slice c1t0d0s0 is checked as /dev/rdsk/c1t0d0s0 and mounted from /dev/dsk/c1t0d0s0.
    const std::string raw = std::string("/dev/rdsk/") +
                            (raw_slice != nullptr ? raw_slice : (slice != nullptr ? slice : ""));
    // Must come before both commands, so that nothing is ever run against the root or a null mount
    // point, even when check is 0.
    if (mount_point == nullptr || std::strcmp(mount_point, "/") == 0)
        return check_failure(refused_root, type, raw);
    if (check != 0) {
        const velmora::Command fsck{"/usr/sbin/fsck -m -F %s %s", type, raw};
        tdmg.print(LS_DBGLVL_INFO, "fsck cmd <%s>\n", fsck.c_str());
        const int status = td_safe_system(fsck.c_str(), 1);
        // Only a whole wait status of 0 passes: a check that a signal ended has not passed.
        if (!velmora::succeeded(status))
            return check_failure(exit_status(status), type, raw);
    }
    const velmora::Command mount{"/sbin/mount -F %s %s %s %s", type,
                                 options != nullptr ? options : "", block, mount_point};
    tdmg.print(LS_DBGLVL_INFO, "mount cmd=%s\n", mount.c_str());
    const int status = td_safe_system(mount.c_str(), 1);
    if (velmora::succeeded(status)) {
        tdmg.print(LS_DBGLVL_INFO, "fsck on %s %s succeeds\n", block.c_str(), mount_point);
        return 1;
    }
    // A negative status is logged as it stands; otherwise the exit code is taken from the second
    // byte of the wait status, so 0x0100 is logged as 1.
    tdmg.print(LS_DBGLVL_WARN, "Failure mounting %s, error = %d <%s>\n", mount_point,
               status < 0 ? status : (status >> 8) & 0xFF, mount.c_str());
    return -2;
}

// Returns 1 only when the slice opens and its contents are identified as fstype; failures to open
// or to start the identification count as a plain no, 0.
extern "C" int td_is_fstyp(const char* slice, const char* fstype)
{
    const std::string path = std::string("/dev/rdsk/") + (slice != nullptr ? slice : "");
    const Fd device(path);
    if (device.fd < 0) {
        // Saved at once, because the first print may change errno before the second one reports
        // it.
        const int error = errno;
        tdmg.print(LS_DBGLVL_INFO, "td_is_fstyp():Could not open %s\n", path.c_str());
        tdmg.print(LS_DBGLVL_INFO, "td_is_fstyp(): %s\n", std::strerror(error));
        return 0;
    }
    fstyp_handle_t handle = nullptr;
    const int started = fstyp_init(device.fd, 0, nullptr, &handle);
    if (started != FSTYP_ERR_OK) {
        tdmg.print(LS_DBGLVL_INFO, "td_is_fstyp(): %s\n", fstyp_strerror(handle, started));
        return 0;
    }
    const char* ident = nullptr;
    const bool matched = fstyp_ident(handle, fstype, &ident) == FSTYP_ERR_OK;
    // The name lives in the handle, which fstyp_fini frees.
    const std::string found = matched && ident != nullptr ? ident : "";
    fstyp_fini(handle);
    if (!matched) {
        tdmg.print(LS_DBGLVL_INFO, "td_is_fstyp(): Checking fstype, %s\n", fstype);
        return 0;
    }
    tdmg.print(LS_DBGLVL_INFO, "td_is_fstyp():fstype is %s\n", found.c_str());
    return 1;
}
