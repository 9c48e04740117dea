/*
 * Turns disk images and optical media into loop devices with nodes and links, and takes them down
 * again. The keeper opens each image, reads its layout and adds a device per extent, all through
 * one shared loop control. Making fails on paths that already exist, so a set must be dropped
 * before it is made again. Files attached on request go through a separate collection that uses
 * the same loop control.
 */
#include "device_keeper.h"

#include "failure.h"
#include "layout.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

constexpr mode_t node_mode = S_IFBLK | 0640;

void make_node(const std::string& path, dev_t number)
{
    std::error_code error;
    // The error is ignored here because mknod then fails and reports the missing folder itself.
    fs::create_directories(fs::path(path).parent_path(), error);
    if (mknod(path.c_str(), node_mode, number) != 0)
        fail_with_errno("cannot make " + path);
}

void make_link(const std::string& target, const std::string& link)
{
    if (symlink(target.c_str(), link.c_str()) != 0)
        fail_with_errno("cannot make " + link);
}

// A drive's disc, read-only; an empty tray is a disc of no bytes, so that the drive's devices
// exist and answer like an empty drive.
UniqueFd open_medium(const fs::path& medium)
{
    if (medium.empty())
        return UniqueFd(memfd_create("empty tray", MFD_CLOEXEC));
    return UniqueFd(open(medium.c_str(), O_RDONLY | O_CLOEXEC));
}

} // namespace

void make_device_folders()
{
    // MS_NODEV is absent from the flags, as it would keep the device nodes from being opened.
    if (mount("devices", devices_folder, "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755") != 0)
        fail_with_errno(std::string("cannot mount ") + devices_folder);
    for (const char* folder : {"/dev/dsk", "/dev/rdsk"}) {
        if (mkdir(folder, 0755) != 0)
            fail_with_errno(std::string("cannot make ") + folder);
    }
}

DiskDevices::DiskDevices(DiskConfig disk, const fs::path& image)
    : disk_(std::move(disk)), label_(image.string()),
      image_(open(image.c_str(), O_RDWR | O_CLOEXEC))
{
    if (!image_)
        fail_with_errno(label_);
}

DiskDevices::DiskDevices(const OpticalDrive& drive, const fs::path& medium)
    : disk_{.name = drive.name, .controller = drive.controller}, optical_(true),
      label_(medium.empty() ? drive.name + " (empty)" : medium.string()),
      image_(open_medium(medium))
{
    if (!image_)
        fail_with_errno(label_);
}

void DiskDevices::make(LoopControl& loops)
{
    // Layout errors that arrive as std::system_error leave as Failure, the one type that callers
    // are told to expect.
    try {
        const auto layout =
            optical_ ? optical_layout(image_.get()) : disk_layout(image_.get(), disk_);
        for (const auto& extent : layout)
            add(loops, extent);
    } catch (const std::system_error& unreadable) {
        throw Failure(unreadable.what());
    }
}

void DiskDevices::add(LoopControl& loops, const DeviceExtent& extent)
{
    auto names = device_names(disk_, extent.suffix);
    // Checked before attaching, so an extent without a name takes up no loop device.
    if (!names)
        throw Failure(disk_.name + ": the layout gave a device " + extent.suffix +
                      " that has no minor name");
    auto loop = loops.attach(image_.get(), extent, label_);
    // The nodes need the loop device's number, so attaching comes first. Block and raw nodes carry
    // the same number and so reach the same device.
    make_node(names->block_node, loop.number);
    make_node(names->raw_node, loop.number);
    make_link(names->block_target, names->block_link);
    make_link(names->raw_target, names->raw_link);
    devices_.push_back({std::move(loop), std::move(*names)});
}

// Flushes before the paths go, then releases the loop devices by clearing the list. The image
// stays open, so the layout can be read again by a later make.
void DiskDevices::drop()
{
    for (const auto& device : devices_) {
        flush(device.loop);
        for (const auto* path : {&device.names.block_link, &device.names.raw_link,
                                 &device.names.block_node, &device.names.raw_node})
            unlink(path->c_str());
    }
    devices_.clear();
}

DeviceKeeper::DeviceKeeper(const MachineConfig& machine, int part_shift)
    : loops_(devices_folder, part_shift)
{
    const fs::path images = fs::path(machine_folder) / "disks";
    for (const auto& disk : machine.disks) {
        disks_.emplace_back(disk, images / (disk.name + ".img"));
        disks_.back().make(loops_);
    }
    // Optical drives get devices too, so that a controller query can tell them from disks.
    for (const auto& drive : machine.optical) {
        // An empty medium must stay an empty path: joined to the machine folder it would name the
        // folder itself, and the drive would no longer count as empty.
        disks_.emplace_back(drive, drive.medium.empty() ? fs::path()
                                                        : fs::path(machine_folder) / drive.medium);
        disks_.back().make(loops_);
    }
}

void DeviceKeeper::renew(std::string_view disk)
{
    const auto found = std::find_if(disks_.begin(), disks_.end(),
                                    [&](const DiskDevices& d) { return d.name() == disk; });
    if (found == disks_.end())
        throw Failure("the machine has no disk " + std::string(disk));
    // The old nodes and links must go first, or making the new ones under the same names would
    // fail.
    found->drop();
    found->make(loops_);
}

std::string DeviceKeeper::attach_file(const std::string& file)
{
    return lofi_.attach(loops_, file);
}

void DeviceKeeper::detach_file(const std::string& name)
{
    lofi_.detach(name);
}

// The disks stay in the list without devices, so a later renew can still find one and make its set
// again.
void DeviceKeeper::drop_all()
{
    lofi_.drop_all();
    for (auto& disk : disks_)
        disk.drop();
}

} // namespace velmora::sandbox
