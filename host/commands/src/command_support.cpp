/*
 * Turns the device arguments of disk commands into disks or block devices, and runs other programs
 * without a shell. A lookup that fails prints its message through fail and returns nothing, so the
 * caller has only to stop.
 */
#include "command_support.h"

#include "velmora/real_path.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace velmora::commands {

using velmora::real_path;

int fail(const char* program, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", program, text.c_str());
    return exit_failed;
}

std::optional<hostdisk::DeviceRef> disk_device(const char* program, const std::string& path)
{
    const auto* machine = hostdisk::machine();
    if (machine == nullptr) {
        fail(program,
             std::string("cannot read the machine's description in ") + hostdisk::machine_folder);
        return std::nullopt;
    }
    auto device = hostdisk::device_of_path(path, *machine);
    if (!device || device->optical()) {
        fail(program, path + ": no such disk device");
        return std::nullopt;
    }
    return device;
}

// A path that is no described disk, or an optical one, is not refused yet: it is tried as an
// ordinary block device, as is any path when the machine's description cannot be read.
std::optional<std::string> ufs_block_device(const char* program, const std::string& path)
{
    const auto* machine = hostdisk::machine();
    if (const auto device = machine ? hostdisk::device_of_path(path, *machine) : std::nullopt) {
        if (!device->optical())
            return "/dev/dsk/" + device->name();
    }
    std::string block = path;
    if (block.starts_with("/dev/r"))
        block.erase(5, 1); // /dev/rlofi/1 is the raw face of /dev/lofi/1
    struct stat node {};
    if (stat(block.c_str(), &node) == 0 && S_ISBLK(node.st_mode))
        return block;
    fail(program, path + ": no such block device");
    return std::nullopt;
}

// Links are resolved first, so that two paths to one device give the same node.
std::string ufs_loop_node(const std::string& block)
{
    return real_path(block).value_or(block) + std::string(hostdisk::ufs_node_mark);
}

int run_program(const std::vector<std::string>& argv)
{
    // The pointers lead into argv's own strings. It needs at least one word, and that is a path,
    // as PATH is not searched.
    std::vector<char*> words;
    for (const auto& word : argv)
        words.push_back(const_cast<char*>(word.c_str())); // NOLINT: spawn takes char* const*
    words.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, words[0], nullptr, nullptr, words.data(), environ) != 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait; only other errors end it.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace velmora::commands
