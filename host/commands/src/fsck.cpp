// fsck: checks the host's UFS on a disk device, through e2fsck on its ext2 part.
//
//   fsck [-F ufs] -m DEVICE            can it be mounted: 0 clean, 32 needs a check, 33 mounted
//   fsck [-F ufs] [-n|-y|-o p] DEVICE  check it: -n changes nothing, -y and -o p repair
//
// Exit statuses: 0 clean or repaired, 32 not clean, 33 mounted, 34 no such device or not a UFS,
// 36 errors left, 37 e2fsck ended by a signal.
#include "command_support.h"
#include "ufs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace velmora::commands {
namespace {

constexpr const char* program = "fsck";
constexpr const char* checker = "/usr/sbin/e2fsck";

enum Status {
    clean = 0,
    not_clean = 32,
    mounted_already = 33,
    no_file_system = 34,
    errors_left = 36,
    interrupted = 37
};

bool mounted(const std::string& block)
{
    for (const auto& entry : hostdisk::mount_table()) {
        if (entry.special == block)
            return true;
    }
    return false;
}

int check(const std::string& block, const char* mode)
{
    const int status = run_program(
        {checker, mode, block + "?offset=" + std::to_string(hostdisk::ufs_data_offset)});
    if (status < 0 || WIFSIGNALED(status))
        return interrupted;
    // e2fsck: 0 clean, 1 errors corrected, 4 errors left, 8 and above its own failures.
    const int code = WEXITSTATUS(status);
    if (code == 0 || (code == 1 && std::strcmp(mode, "-n") != 0))
        return clean;
    return std::strcmp(mode, "-n") == 0 ? not_clean : errors_left;
}

int run(int argc, char** argv)
{
    bool can_mount = false;
    const char* mode = "-p";
    int option = 0;
    while ((option = getopt(argc, argv, "F:mnNyYo:")) != -1) {
        switch (option) {
        case 'F':
            if (std::strcmp(optarg, "ufs") != 0)
                return fail(program, std::string("cannot check file systems of type ") + optarg);
            break;
        case 'm':
            can_mount = true;
            break;
        case 'n':
        case 'N':
            mode = "-n";
            break;
        case 'y':
        case 'Y':
            mode = "-y";
            break;
        case 'o':
            break; // "p": repair what is safe to repair, which is what e2fsck -p does
        default:
            return exit_usage;
        }
    }
    if (argc - optind != 1) {
        std::fprintf(stderr, "usage: fsck [-F ufs] [-m] [-n|-y|-o p] DEVICE\n");
        return exit_usage;
    }
    const auto found = ufs_block_device(program, argv[optind]);
    if (!found)
        return no_file_system;
    const auto& block = *found;
    const int fd = open(block.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ufs = fd >= 0 && holds_ufs(fd);
    if (fd >= 0)
        close(fd);
    if (!ufs) {
        fail(program, block + ": not a UFS file system");
        return no_file_system;
    }
    if (mounted(block))
        return can_mount ? mounted_already
                         : (fail(program, block + " is mounted"), mounted_already);
    return check(block, can_mount ? "-n" : mode);
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
