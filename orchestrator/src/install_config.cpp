// The configuration steps run on the new system after its software arrived.
#include "install_config.h"

#include "om_misc.h"

#include "ict_api.h"
#include "ls_api.h"
#include "velmora/runner.h"

#include "host/bootenv.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace velmora::maestral {
namespace {

constexpr const char* snapshot_name = "install";

// The text belongs to the current ict_errno, so it has to be fetched before another completion
// task can change that number.
const char* task_text()
{
    return ict_error_message(ict_errno);
}

// A step that is written to the install log and run; false when it did not succeed.
bool run_logged(const Command& command)
{
    om_debug.log("%s\n", command.c_str());
    return succeeded(run_command(command, install_voice));
}

// No chosen locale counts as success: the test comes first, so the task is not called and the
// pointer is not followed.
bool set_locale(const TransferArgs& /*args*/, int mode)
{
    const auto& locale = install_state().def_locale;
    if (!locale || ict_set_lang_locale(target_root, locale->c_str(), mode) == 0)
        return true;
    om_debug.log("Failed to set locale: %s\n%s\n", locale->c_str(), task_text());
    return false;
}

// The two tasks are independent: the second is tried even when the first failed, and either
// failure makes the step fail.
bool set_user(const TransferArgs& args, int /*mode*/)
{
    if (om_is_automated_installation())
        return true;
    bool done = true;
    if (ict_configure_user_directory(target_root, args.login.c_str()) != 0) {
        om_debug.log("Couldn't configure user directory\nfor user: %s\n%s\n", args.login.c_str(),
                     task_text());
        done = false;
    }
    if (ict_set_user_profile(args.target.c_str(), args.login.c_str()) != 0) {
        om_debug.log("Couldn't set the user environment\nfor user: %s\n%s\n", args.login.c_str(),
                     task_text());
        done = false;
    }
    return done;
}

// Without a swap device there is no entry to write, and that is a success.
bool set_swap_line(const TransferArgs& args, int /*mode*/)
{
    if (install_state().swap_device.empty())
        return true;
    return setup_etc_vfstab_for_swap(args.target) == 0;
}

// An empty host name would always fail the task: the copied system keeps its own then.
bool set_host_name(const TransferArgs& args, int /*mode*/)
{
    if (args.host_name.empty())
        return true;
    if (ict_set_host_node_name(args.target.c_str(), args.host_name.c_str()) == 0)
        return true;
    om_debug.log("Couldn't set the host and node name\nto hostname: %s\n%s\n",
                 args.host_name.c_str(), task_text());
    return false;
}

bool set_boot_fs(const TransferArgs& /*args*/, int /*mode*/)
{
    return activate_be(be_name) == 0;
}

bool finish_script(const TransferArgs& args, int /*mode*/)
{
    if (run_install_finish_script(args) == 0)
        return true;
    om_debug.log("The tidyhook script reported failures\n");
    return false;
}

bool snapshot(const TransferArgs& /*args*/, int /*mode*/)
{
    if (ict_snapshot(be_name, snapshot_name) == 0)
        return true;
    om_debug.log("Failed to generate snapshot\npool: %s\nsnapshot: %s\n%s\n", be_name,
                 snapshot_name, task_text());
    return false;
}

bool install_boot(const TransferArgs& args, int /*mode*/)
{
    if (ict_installboot(args.target.c_str(), root_pool) == 0)
        return true;
    om_debug.log("installboot failed\n%s\n", task_text());
    return false;
}

bool mark_ready(const TransferArgs& /*args*/, int /*mode*/)
{
    om_debug.log("Marking root pool as 'ready'\n");
    if (ict_mark_root_pool_ready(root_pool) != 0) {
        om_debug.log("%s\n", task_text());
        return false;
    }
    om_debug.print(LS_DBGLVL_INFO, "Root pool %s was marked as 'ready'\n", root_pool);
    return true;
}

// The versions are information for the log, so a version that cannot be read does not fail the
// configuration.
bool build_versions(const TransferArgs& /*args*/, int /*mode*/)
{
    log_bld_info("/", "Installer build version:");
    log_bld_info(target_root, "Target build version:");
    return true;
}

bool mount_points(const TransferArgs& args, int mode)
{
    return reset_zfs_mount_property(args.target, mode) == 0;
}

using Step = bool (*)(const TransferArgs&, int);
// Run in this order by configure_new_system. The snapshot follows the steps that edit the new
// system, so it includes their changes. mount_points has to stay last: it unmounts the shared file
// systems, copies the install log to the target and may unmount the boot environment that earlier
// steps work in.
constexpr Step configuration_steps[] = {
    set_locale, set_user,     set_swap_line, set_host_name,  set_boot_fs,  finish_script,
    snapshot,   install_boot, mark_ready,    build_versions, mount_points,
};

// Callers see 0 or -1; the code that be_unmount returned goes to the log alone. Both
// reset_zfs_mount_property and the exported om_unmount_target_be come through here.
int unmount_target_be()
{
    auto list = AttrList::make();
    if (!list) {
        om_debug.log("Couldn't create nv list for be_unmount().\n");
        return -1;
    }
    if (!list->add_string("orig_be_name", be_name)) {
        om_debug.log("Couldn't add BE name to nv list.\n");
        return -1;
    }
    const int result = be_unmount(list->get());
    if (result != 0) {
        om_debug.log("Couldn't unmount target BE, be_unmount() failed with return code %d\n",
                     result);
        return -1;
    }
    return 0;
}

// Each shared file system gets its plain mount point back; the last ones are below the first.
bool reset_shared_mount_points()
{
    bool done = true;
    const auto& shared = install_state().shared_fs;
    // Counting down unmounts children before parents: with /export and /export/home in the list,
    // /export/home goes first, as a file system with another mounted below it is busy. The index
    // is left - 1 because an unsigned counter cannot pass below zero.
    for (std::size_t left = shared.size(); left > 0; --left) {
        const std::string& fs = shared[left - 1];
        // The name begins with a slash and serves twice: /export is appended to the pool name to
        // form the dataset, and is also its new mount point.
        const std::string dataset = root_pool + fs;
        const Command unmount{"/usr/sbin/zfs unmount %s", dataset};
        om_debug.log("%s\n", unmount.c_str());
        // A file system that is not mounted cannot be unmounted, and that is fine.
        if (const int status = run_command(unmount, install_voice); !succeeded(status))
            om_debug.print(LS_DBGLVL_ERR, "Couldn't unmount %s%s, err=%d\n", root_pool, fs.c_str(),
                           status);
        const Command set{"/usr/sbin/zfs set %s %s", "mountpoint=" + fs, dataset};
        om_debug.log("%s\n", set.c_str());
        // Unlike a failed unmount, a failure here makes the result false, but the remaining file
        // systems are still handled.
        if (const int status = run_command(set, install_voice); !succeeded(status)) {
            om_debug.print(LS_DBGLVL_ERR, "Couldn't change mountpoint for %s%s, err=%d\n",
                           root_pool, fs.c_str(), status);
            done = false;
        }
    }
    return done;
}

} // namespace

bool configure_new_system(const TransferArgs& args, int transfer_mode)
{
    // In the loop the step stands to the left of &&, so it runs even when done is already false.
    // With the operands swapped, the first failure would skip every later step.
    bool done = true;
    for (const Step step : configuration_steps)
        done = step(args, transfer_mode) && done;
    return done;
}

int setup_etc_vfstab_for_swap(const std::string& target)
{
    const std::string path = target + "/etc/vfstab";
    // A path of text_bound characters or more is not opened and takes the same exit as a failed
    // open. Append mode keeps the existing entries and puts the new line at the end.
    std::FILE* file = path.size() < text_bound ? std::fopen(path.c_str(), "a+") : nullptr;
    if (!file) {
        om_debug.log("Cannot open %s to add entry for swap\n", path.c_str());
        return -1;
    }
    om_debug.log("Setting up swap mount in %s\n", path.c_str());
    // The seven vfstab fields are the device, the device to check, the mount point, the type, the
    // check pass, mount at boot and the options. A dash marks a field that does not apply to swap.
    const int written =
        std::fprintf(file, "%s\t%s\t\t%s\t\t%s\t%s\t%s\t%s\n", install_state().swap_device.c_str(),
                     "-", "-", "swap", "-", "no", "-");
    // Output is buffered, so a full disk may show up no earlier than the close. The file is closed
    // even when the print failed, and both results count.
    const bool closed = std::fclose(file) == 0;
    if (written < 0 || !closed) {
        om_debug.log("Cannot write the swap entry into %s\n", path.c_str());
        return -1;
    }
    return 0;
}

int activate_be(const char* be)
{
    // For a boot environment named be1 this sets bootfs to the dataset ROOT/be1 below the root
    // pool.
    const std::string bootfs = std::string{"bootfs="} + root_pool + "/ROOT/" + be;
    if (run_logged(Command{"/usr/sbin/zpool set %s %s", bootfs, root_pool}))
        return 0;
    om_debug.log("Couldn't set the boot file system of %s\n", root_pool);
    return -1;
}

int run_install_finish_script(const TransferArgs& args)
{
    // Without a target there is no system to finish, which counts as success and leaves the script
    // unrun.
    if (args.target.empty())
        return 0;
    om_debug.log("Running tidyhook script\n");
    // The arguments fill the format from left to right, so an option added to one must be added at
    // the same place in the other. The group number comes before the user number.
    const Command command{"/sbin/tidyhook -B %s -R %s -n %s -l %s -p %s -G %d -U %d",
                          args.target,
                          args.root_password,
                          args.user_name,
                          args.login,
                          args.user_password,
                          ICT_USER_GID,
                          ICT_USER_UID};
    // The command line carries the password hashes: it is never traced.
    constexpr RunOptions untraced{Output::errors, false, false};
    if (!succeeded(run_command(command, install_voice, untraced))) {
        om_debug.log("The tidyhook script reported failures.\n");
        return -1;
    }
    om_debug.log("The tidyhook script succeeded\n");
    return 0;
}

void log_bld_info(const char* root, const char* label)
{
    if (!root || !label)
        return;
    // Success is judged by the lines that came back, not by the exit status: no line with FMRI
    // means that no version was found.
    const CommandOutput output =
        read_command(Command{"%s -R %s info entire | grep FMRI", "/usr/bin/pkg", root});
    if (output.lines.empty()) {
        om_debug.print(LS_DBGLVL_WARN,
                       "log_bld_info: Unable to retrieve build version information for image "
                       "root %s\n",
                       root);
        om_debug.log("Warning: Unable to retrieve build version information for image root %s\n",
                     root);
        return;
    }
    // The line goes in as the command printed it, its own newline kept.
    om_debug.log("%s %s\n\n", label, output.lines.front().c_str());
}

int reset_zfs_mount_property(const std::string& target, int transfer_mode)
{
    if (target.empty())
        return -1;
    // The process moves to /root before the unmounts, because a working directory inside a file
    // system keeps it busy.
    om_debug.log("Unmounting shared BE filesystems\n");
    (void)chdir("/root");
    bool done = reset_shared_mount_points();
    // The logs are copied while the target boot environment is still mounted; after the unmount
    // below, the path would no longer lead into the new system. A failed copy does not stop that
    // unmount.
    if (ict_transfer_logs("/", target.c_str(), transfer_mode) != 0) {
        om_debug.log("Failed to transfer install log file\n%s\n", task_text());
        done = false;
    }
    // Other transfer modes leave the boot environment mounted.
    if (transfer_mode == ICT_TRANSFER_CPIO && unmount_target_be() != 0)
        done = false;
    return done ? 0 : -1;
}

} // namespace velmora::maestral

extern "C" int om_unmount_target_be(void)
{
    return velmora::maestral::unmount_target_be();
}

// Returns the whole number after the marker, or -1 for null text, a missing marker or no digits.
// The caller's buffer is changed: the first quote after the marker becomes the terminating zero,
// so it must be writable. Text holding "percent=45" in quotes gives 45.
extern "C" int get_the_percentage(char* text)
{
    constexpr const char* marker = "percent=";
    if (!text)
        return -1;
    char* start = std::strstr(text, marker);
    if (!start)
        return -1;
    start += std::strlen(marker);
    if (char* quote = std::strchr(start, '"'))
        *quote = '\0';
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    // strtol answers 0 both for a real zero and for text without digits; the end pointer tells
    // them apart, so percent=0 gives 0 and not -1.
    if (end == start)
        return -1;
    return static_cast<int>(value);
}
