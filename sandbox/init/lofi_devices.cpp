/*
 * Binds whole files to loop devices and publishes each under /dev/lofi and /dev/rlofi through
 * links to nodes in the devices folder. The list of devices is the only record: it decides which
 * numbers are free and which files are taken, and its entries own the open descriptors. Removing
 * an entry therefore closes its loop device, so flushing and unlinking come before that.
 */
#include "lofi_devices.h"

#include "failure.h"
#include "layout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

constexpr mode_t node_mode = S_IFBLK | 0640;
constexpr const char* node_folder = "/pseudo/lofi@0:";

std::string node(int number, bool raw)
{
    return std::string(devices_folder) + node_folder + std::to_string(number) + (raw ? ",raw" : "");
}

std::string link(int number, bool raw)
{
    return std::string(raw ? "/dev/rlofi/" : "/dev/lofi/") + std::to_string(number);
}

void make_entry(const std::string& path, dev_t number, bool is_link, const std::string& target)
{
    // An error here is left to symlink or mknod, which then fails and reports the path.
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    const int made =
        is_link ? symlink(target.c_str(), path.c_str()) : mknod(path.c_str(), node_mode, number);
    if (made != 0)
        fail_with_errno("cannot make " + path);
}

// Whether something holds the device for itself, as a mount does.
bool in_use(int number)
{
    // O_EXCL without O_CREAT asks the kernel for exclusive use of a block device, which fails with
    // EBUSY while a mount holds it. Other open errors count as not in use.
    const int fd = open(node(number, false).c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    close(fd);
    return false;
}

} // namespace

std::string LofiDevices::attach(LoopControl& loops, const std::string& file)
{
    if (!file.starts_with("/"))
        throw Failure(file + ": not an absolute path");
    // Compares the path as text, so a second spelling of the same file does not match.
    const auto taken = [&](const Lofi& d) { return d.file == file; };
    if (std::any_of(devices_.begin(), devices_.end(), taken))
        throw Failure(file + ": already attached");
    UniqueFd opened(open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!opened || fstat(opened.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw Failure(file + ": not a regular file");

    // Takes the first gap: with 1 and 3 attached, the next file gets 2. This number is separate
    // from the loop device's own.
    int number = 1;
    while (std::any_of(devices_.begin(), devices_.end(),
                       [&](const Lofi& d) { return d.number == number; }))
        ++number;
    Lofi device{number, file, std::move(opened), {}};
    // The extent starts at byte 0 and has the size the file has now.
    device.loop =
        loops.attach(device.file_fd.get(), {"", 0, static_cast<std::uint64_t>(info.st_size)}, file);
    // The plain and raw names lead to two nodes with the same device number. The link target
    // climbs two folders, from /dev/lofi to the root, before it enters the devices folder.
    for (const bool raw : {false, true}) {
        make_entry(node(number, raw), device.loop.number, false, {});
        make_entry(link(number, raw), 0, true, "../.." + node(number, raw));
    }
    devices_.push_back(std::move(device));
    return link(number, false);
}

void LofiDevices::detach(const std::string& name)
{
    const auto found = std::find_if(devices_.begin(), devices_.end(), [&](const Lofi& d) {
        // The file's path and both link names all find the same entry.
        return d.file == name || link(d.number, false) == name || link(d.number, true) == name;
    });
    if (found == devices_.end())
        throw Failure(name + ": not attached");
    if (in_use(found->number))
        throw Failure(name + ": device busy");
    // Must precede the erase, which destroys the entry that drop reads and closes its descriptors.
    drop(*found);
    devices_.erase(found);
}

void LofiDevices::drop(const Lofi& device)
{
    flush(device.loop);
    for (const bool raw : {false, true}) {
        unlink(link(device.number, raw).c_str());
        unlink(node(device.number, raw).c_str());
    }
}

void LofiDevices::drop_all()
{
    for (const auto& device : devices_)
        drop(device);
    devices_.clear();
}

} // namespace velmora::sandbox
