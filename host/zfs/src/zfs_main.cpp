// zfs: the host's data-set command, in front of zfs-fuse's own.
//
// zfs-fuse has no volumes, so "zfs create -V SIZE [-b BLOCKSIZE] [-s] POOL/NAME" makes a file
// system that reserves the size (unless -s) and holds one file of that size, and links
// /dev/zvol/dsk/POOL/NAME to that file: that is the volume's device. A data set that a swap or
// dump device lies in is not destroyed.
#include "zfs_fuse.h"

#include "velmora/host/support/process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora::host;

constexpr std::uint64_t default_block = 8192;
constexpr std::uint64_t smallest_block = 512;
// Both limits are themselves allowed, as valid_block compares inclusively.
constexpr std::uint64_t largest_block = 131072;

struct VolumeRequest {
    std::string name;
    std::uint64_t size = 0;
    std::uint64_t block = default_block;
    // Leaves out the refreservation, so the pool does not set the volume's space aside.
    bool sparse = false;
    bool parents = false;
    std::vector<std::string> properties;
};

int fail(const std::string& text)
{
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

// The value of an option given either as "-bX" or as "-b X".
bool option_value(const std::vector<std::string>& args, std::size_t& at, std::string& value)
{
    // "-V10G" gives "10G" and leaves the index alone; "-V 10G" moves it on to the value, so the
    // caller's loop does not take that word for the volume's name.
    if (args[at].size() > 2) {
        value = args[at].substr(2);
        return true;
    }
    if (at + 1 >= args.size())
        return false;
    value = args[++at];
    return true;
}

std::optional<VolumeRequest> parse_volume(const std::vector<std::string>& args)
{
    VolumeRequest request;
    std::string size, block;
    for (std::size_t at = 0; at < args.size(); ++at) {
        // This refers to the option's own element, so word[1] below still names the option after
        // option_value has moved the index.
        const std::string& word = args[at];
        if (word == "-p") {
            request.parents = true;
        } else if (word == "-s") {
            request.sparse = true;
        } else if (word.starts_with("-V") || word.starts_with("-b") || word.starts_with("-o")) {
            std::string value;
            if (!option_value(args, at, value))
                return std::nullopt;
            if (word[1] == 'V')
                size = value;
            else if (word[1] == 'b')
                block = value;
            else
                request.properties.push_back(value);
        } else if (!word.starts_with("-") && at + 1 == args.size()) {
            // A plain word counts as the name only in last place; anywhere else it makes the whole
            // request a usage error.
            request.name = word;
        } else {
            return std::nullopt;
        }
    }
    // Without -V the size is empty, which parse_size refuses, so a missing size ends in the usage
    // text as well.
    const auto parsed_size = parse_size(size);
    const auto parsed_block =
        block.empty() ? std::optional<std::uint64_t>{default_block} : parse_size(block);
    if (request.name.empty() || !parsed_size || !parsed_block)
        return std::nullopt;
    request.size = *parsed_size;
    request.block = *parsed_block;
    return request;
}

bool valid_block(std::uint64_t block)
{
    // A power of 2 shares no bit with the number below it: 8192 & 8191 is 0, but 12288 & 12287 is
    // 8192.
    return block >= smallest_block && block <= largest_block && (block & (block - 1)) == 0;
}

bool make_volume_file(const std::string& name, std::uint64_t size)
{
    // The folder exists only once the new file system is mounted there, which the mountpoint
    // property set in create_volume brings about.
    const std::string path = std::string(volume_mounts) + name + "/" + volume_file;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // ftruncate sets the length without writing data, so even a large volume is made at once; its
    // space is held by the reservation, if there is one.
    const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;
    // close stands first so that the descriptor is closed even when the sizing failed.
    return close(fd) == 0 && sized;
}

int create_volume(const std::vector<std::string>& args)
{
    const auto request = parse_volume(args);
    if (!request)
        return fail(
            "usage: zfs create [-ps] [-b blocksize] [-o property=value] ... -V size volume");
    if (!valid_block(request->block))
        return fail("cannot create '" + request->name +
                    "': volume block size must be a power of 2 from 512B to 128KB");
    // The device has to hold whole blocks: with blocks of 8192, a size of 16384 passes and 10000,
    // which leaves 1808 over, does not.
    if (request->size == 0 || request->size % request->block != 0)
        return fail("cannot create '" + request->name +
                    "': volume size must be a non-zero multiple of volume block size");

    std::vector<std::string> argv = {real_zfs, "create"};
    if (request->parents)
        argv.emplace_back("-p");
    const std::string size = std::to_string(request->size);
    const auto property = [&argv](const std::string& setting) {
        argv.emplace_back("-o");
        argv.push_back(setting);
    };
    if (!request->sparse)
        property("refreservation=" + size);
    // This property marks the file system as a volume: link_volumes passes over data sets that do
    // not have it.
    property(std::string(volume_size_property) + "=" + size);
    property(std::string(volume_block_property) + "=" + std::to_string(request->block));
    property("mountpoint=" + std::string(volume_mounts) + request->name);
    for (const auto& setting : request->properties)
        property(setting);
    argv.push_back(request->name);

    const int status = run_program(argv).status;
    if (status != 0)
        return exit_status_of(status);
    if (!make_volume_file(request->name, request->size)) {
        // Saved at once, because running the destroy below can change errno before the message is
        // built.
        const int error = errno;
        // Takes back the file system just made, so that a failed request does not leave a volume
        // without its file.
        run_program({real_zfs, "destroy", request->name}, ProgramOutput::quiet);
        return fail("cannot create '" + request->name + "': " + std::strerror(error));
    }
    // Comes after the file is made, since the link is to point at it; the new volume is found
    // through the list of mounted ones.
    link_volumes();
    return 0;
}

bool is_volume_create(const std::vector<std::string>& args)
{
    for (const auto& word : args) {
        if (word.starts_with("-V"))
            return true;
    }
    return false;
}

int destroy(const std::vector<std::string>& args)
{
    const std::string name = args.empty() ? std::string{} : args.back();
    // A name with "@" is a snapshot, not the data set whose path a swap or dump device would lie
    // under, so it skips the check.
    if (name.find('@') == std::string::npos) {
        if (const std::string holder = holder_of(name); !holder.empty())
            return fail("cannot destroy '" + name + "': dataset is busy (" + holder + ")");
    }
    std::vector<std::string> argv = {real_zfs, "destroy"};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = run_program(argv).status;
    if (status == 0)
        link_volumes();
    return exit_status_of(status);
}

// Subcommands after which a volume's file may have moved, come or gone.
bool moves_volumes(const std::string& subcommand)
{
    // Renaming changes the link's name, mounting and unmounting change whether the volume is
    // listed, and set and inherit can change its mount point.
    return subcommand == "rename" || subcommand == "mount" || subcommand == "unmount" ||
           subcommand == "umount" || subcommand == "set" || subcommand == "inherit";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string subcommand = argc > 1 ? argv[1] : "";
    // The min keeps the range empty and within argv when there is no subcommand.
    const std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    if (subcommand == "create" && is_volume_create(args))
        return create_volume(args);
    if (subcommand == "destroy")
        return destroy(args);
    if (moves_volumes(subcommand)) {
        std::vector<std::string> real = {real_zfs};
        real.insert(real.end(), argv + 1, argv + argc);
        // Run as a child and not through execv, because the links can be brought up to date only
        // after the command has ended.
        const int status = run_program(real).status;
        if (status == 0)
            link_volumes();
        return exit_status_of(status);
    }
    argv[0] = const_cast<char*>(real_zfs); // NOLINT: execv takes the vector as it is
    // On success this does not return, as the real tool takes over the process with its streams
    // and exit status. The lines below run only if it could not be started, and 127 is the shell's
    // status for a command not found.
    execv(real_zfs, argv);
    std::perror(real_zfs);
    return 127;
}
