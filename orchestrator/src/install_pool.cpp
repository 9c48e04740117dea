// A root pool that the install disk already holds: one left by an interrupted installation is
// released, any other is refused.
#include "install_state.h"
#include "om_misc.h"

#include "ls_api.h"
#include "ti_api.h"
#include "velmora/runner.h"

#include <sys/wait.h>

namespace velmora::maestral {
namespace {

constexpr const char* interrupted_install = "busy";

int pool_exists_refusal()
{
    om_debug.log("Root pool rpool exists, we can't proceed with the installation\n");
    return refuse(OM_ROOT_POOL_EXISTS);
}

int release_interrupted_pool(const std::string& disk)
{
    om_debug.log("Root pool rpool doesn't contain valid Brenvik instance, it will be released\n");
    std::optional<AttrList> pool;
    if (prepare_zfs_root_pool_attrs(pool, disk, 0) != 0) {
        if (!pool) {
            om_debug.log("Could not create target list.\n");
            return refuse(OM_NO_SPACE);
        }
        om_debug.log("Could not prepare ZFS root pool attribute set\n");
        return -1;
    }
    if (ti_release_target(pool->get()) != 0) {
        om_debug.log("Couldn't release ZFS root pool rpool\n");
        return refuse(OM_ROOT_POOL_EXISTS);
    }
    om_debug.log("Cleaning up target mount point /a\n");
    run_command(Command{"/usr/bin/rm -fr /a/*"}, install_voice);
    return 0;
}

// The shell answers 126 and 127 for a command it could not run, and 128 and more for one that a
// signal ended; the pool command's own answers are below.
constexpr int shell_failure_status = 126;

bool check_ran(int status)
{
    return status != -1 && !WIFSIGNALED(status) && WEXITSTATUS(status) < shell_failure_status;
}

} // namespace

// A pool left over from an interrupted installation is released; any other is refused. When the
// check itself cannot run, nothing is known about a pool, so the disk is refused too.
int check_existing_pool(const std::string& disk)
{
    const int status = run_command(Command{"/usr/sbin/zpool list rpool"}, install_voice);
    if (!check_ran(status)) {
        om_debug.log("Couldn't check for an existing root pool rpool\n");
        return refuse(OM_ROOT_POOL_EXISTS);
    }
    if (status != 0) {
        om_debug.print(LS_DBGLVL_INFO, "Root pool rpool doesn't exist\n");
        return 0;
    }
    const auto value = get_dataset_property(root_pool, TI_INSTALL_STATE_PROPERTY);
    om_debug.print(LS_DBGLVL_INFO, "%s %s: %s\n", root_pool, TI_INSTALL_STATE_PROPERTY,
                   value ? value->c_str() : "not defined");
    if (!value || *value != interrupted_install)
        return pool_exists_refusal();
    return release_interrupted_pool(disk);
}

std::optional<std::string> get_dataset_property(const char* dataset, const char* property)
{
    const Command command{"/usr/sbin/zfs get -H -o value %s %s", property, dataset};
    om_debug.log("%s\n", command.c_str());
    const CommandOutput output = read_command(command);
    if (output.lines.empty()) {
        om_debug.log("Couldn't obtain dataset property\n");
        return std::nullopt;
    }
    if (output.status != 0) {
        om_debug.log("Command failed with error %d\n", exit_code(output.status));
        return std::nullopt;
    }
    return output.lines.front();
}

} // namespace velmora::maestral
