/*
 * Tests the caller's rights, the machine folder, a device node and the display, each in a function
 * that stands alone and reports failure as a Refusal. Loading the machine also translates the
 * exceptions of the machine library, so the caller has one type to expect.
 */
#include "preflight.h"

#include "refusal.h"
#include "say.h"
#include "unique_fd.h"

#include "velmora/device_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <system_error>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

// Two disks at one physical path would share their device nodes.
void require_distinct_paths(const MachineConfig& config, const fs::path& folder)
{
    std::map<std::string, std::string> owners;
    for (const auto& disk : config.disks) {
        // emplace leaves an existing entry alone, so on a clash owner still holds the first disk's
        // name and the message can give both.
        const auto [owner, fresh] = owners.emplace(physical_path(disk), disk.name);
        if (!fresh)
            throw Refusal((folder / "disks").string() + ": " + owner->second + " and " + disk.name +
                          " would be the same device " + owner->first);
    }
}

} // namespace

void require_root()
{
    if (geteuid() != 0)
        throw Refusal("this needs root, to make loop devices and mounts for the machine");
}

MachineConfig load_machine_folder(const fs::path& folder)
{
    std::error_code error;
    // With an error code passed in, a failed lookup gives false instead of throwing, and so ends
    // in this refusal too.
    if (!fs::is_directory(folder, error))
        throw Refusal(folder.string() + ": no such machine folder");
    if (!fs::is_directory(folder / "disks", error))
        throw Refusal(folder.string() + ": a machine folder needs disks/, with one image per disk");
    try {
        auto config = load_machine(folder);
        require_distinct_paths(config, folder);
        return config;
    } catch (const MachineError& bad) {
        // Caught before std::system_error, so a fault in the machine's description keeps its own
        // message.
        throw Refusal(bad.what());
    } catch (const std::system_error& unreadable) {
        throw Refusal(unreadable.what());
    }
}

void require_device(const fs::path& device, dev_t number, const char* what)
{
    const UniqueFd fd(open(device.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd)
        throw Refusal(with_errno(std::string(what) + " " + device.string() + " does not open"));
    // Type and number come from the descriptor, so they belong to the very file that was opened.
    // st_rdev is the device that the node stands for, while st_dev would be the file system
    // holding it. Block devices are numbered separately, so the number alone would not rule out a
    // disk.
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISCHR(info.st_mode) || info.st_rdev != number)
        throw Refusal(std::string(what) + " " + device.string() + " is some other file");
}

void require_display(const LaunchOptions& options)
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset, as it does when the bubblewrap arguments are made.
    if (options.command.empty() && (display == nullptr || *display == '\0'))
        throw Refusal("the wizard needs an X display and DISPLAY is not set: run it under "
                      "xvfb-run, or give a command after --");
}

} // namespace velmora::sandbox
