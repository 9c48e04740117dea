// bootadm install-bootloader [-Mfv] [-R ROOT] -P POOL
//
// Makes the host partition of each disk of the pool the one active partition, so that the
// firmware starts from it, and writes the pool's boot menu, one entry for each boot environment
// in POOL/ROOT, the pool's boot file system first.
#include "velmora/host/label/byte_source.h"
#include "velmora/host/label/partition_table.h"
#include "velmora/host/label/vtoc.h"
#include "velmora/host/support/process.h"
#include "velmora/host/support/text.h"
#include "velmora/machine.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace velmora::host;

constexpr const char* zpool = "/usr/sbin/zpool";
constexpr const char* zfs = "/usr/sbin/zfs";
constexpr const char* machine_folder = "/machine";
// Relative on purpose: it is joined to the pool's mount point, and a leading slash would make the
// path join drop that mount point.
constexpr const char* menu_path = "boot/grub/menu.lst";

// A disk's whole-disk device, read and written in place.
class DiskDevice final : public ByteDevice {
public:
    // Takes over the descriptor, which the destructor closes. The end offset serves as the size;
    // when it cannot be found the size is 0, and write then refuses any data.
    explicit DiskDevice(int fd) : fd_{fd}
    {
        const off_t end = lseek(fd, 0, SEEK_END);
        size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
    }
    ~DiskDevice() override { close(fd_); }
    // A copy would close the same descriptor a second time.
    DiskDevice(const DiskDevice&) = delete;
    DiskDevice& operator=(const DiskDevice&) = delete;

    std::uint64_t size() const override { return size_; }
    // A short read counts as a failure, so a caller never takes a partly filled buffer for a whole
    // one.
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) const override
    {
        return pread(fd_, out.data(), out.size(), static_cast<off_t>(offset)) ==
               static_cast<ssize_t>(out.size());
    }
    bool write(std::uint64_t offset, std::span<const std::uint8_t> data) override
    {
        return offset + data.size() <= size_ &&
               pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset)) ==
                   static_cast<ssize_t>(data.size());
    }
    bool flush() override { return fsync(fd_) == 0; }

private:
    int fd_;
    std::uint64_t size_ = 0;
};

int fail(const std::string& text)
{
    std::fprintf(stderr, "bootadm: %s\n", text.c_str());
    return 1;
}

// The disks that the pool's devices are slices or partitions of, from the pool's status.
std::set<std::string> pool_disks(const std::string& pool)
{
    const auto status = run_program({zpool, "status", pool}, ProgramOutput::quiet);
    std::set<std::string> disks;
    // Captures the disk without its slice or partition: c0t1d0s0 gives c0t1d0, and c1d0p2 gives
    // c1d0, as the t part is optional. The set keeps a disk once even when several of its slices
    // belong to the pool.
    const std::regex device{R"((c[0-9]+(?:t[0-9]+)?d[0-9]+)[sp][0-9]+)"};
    for (const auto& line : lines_of(status.output)) {
        std::smatch found;
        if (std::regex_search(line, found, device))
            disks.insert(found[1]);
    }
    return disks;
}

// Heads and sectors come from the machine's description; a disk it does not list keeps the
// defaults of Geometry.
Geometry geometry_of(const std::string& disk)
{
    Geometry geometry;
    try {
        const auto machine = velmora::load_machine(machine_folder);
        if (const auto* config = machine.disk(disk)) {
            geometry.heads = static_cast<std::uint32_t>(config->heads);
            geometry.sectors = static_cast<std::uint32_t>(config->sectors);
        }
    } catch (const std::exception&) {
        // The firmware's default geometry, as for a disk that machine.ini does not describe.
    }
    return geometry;
}

// Answers an empty string for success and otherwise the message to show. Label and table are both
// read before anything changes, so a disk without an install partition is left as it was.
std::string make_active(const std::string& disk)
{
    const std::string path = "/dev/rdsk/" + disk + "p0";
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return "cannot open " + path;
    // From here on the descriptor is closed on every return.
    DiskDevice device(fd);
    const Geometry geometry = geometry_of(disk);
    const auto label = read_host_label(device, geometry);
    auto read = read_table(device);
    if (!label || !read.table)
        return disk + " has no install partition";
    // A logical install partition is reached through the extended partition that holds it.
    const bool logical = std::ranges::count(read.table->logical, label->partition) != 0;
    // For a logical install partition two entries are marked: the partition itself in the logical
    // list and the extended one in the primary list. For a primary install partition only that
    // entry is.
    const auto marked = [&](const Partition& entry) {
        return entry == label->partition || (logical && entry.extended());
    };
    // The other used entries are cleared, so that the firmware finds no second active partition;
    // empty slots are not touched.
    for (auto& entry : read.table->primary) {
        if (entry.used())
            entry.boot = marked(entry) ? boot_active : 0;
    }
    if (logical) {
        for (auto& entry : read.table->logical)
            entry.boot = marked(entry) ? boot_active : 0;
    }
    // The flush is part of the result: success is reported only once fsync has succeeded too.
    if (write_table(device, *read.table, geometry) != Fault::none || !device.flush())
        return "cannot write the partition table of " + disk;
    return {};
}

// With -H and -o value the command prints the bare value, so the first line is the answer; no
// output gives an empty string. The command is a parameter because bootfs belongs to the pool
// (zpool) and mountpoint to a data set (zfs).
std::string property(const std::string& dataset, const std::string& name, const char* command)
{
    const auto lines = lines_of(
        run_program({command, "get", "-H", "-o", "value", name, dataset}, ProgramOutput::quiet)
            .output);
    return lines.empty() ? std::string{} : lines.front();
}

std::string write_menu(const std::string& pool)
{
    const std::string container = pool + "/ROOT";
    std::vector<std::string> environments;
    for (const auto& name : lines_of(
             run_program({zfs, "list", "-H", "-o", "name", "-r", container}, ProgramOutput::quiet)
                 .output)) {
        // The recursive list also holds the container and everything deeper. For pool tank,
        // tank/ROOT/a is kept, while tank/ROOT itself and tank/ROOT/a/var are dropped; the search
        // for a further slash starts just after "tank/ROOT/".
        if (name.starts_with(container + "/") &&
            name.find('/', container.size() + 1) == std::string::npos)
            environments.push_back(name);
    }
    if (environments.empty())
        return "pool " + pool + " has no boot environment";
    const std::string bootfs = property(pool, "bootfs", zpool);
    // The menu says "default 0", so the first entry is the one started by default. The rest keep
    // the order of the list, and when bootfs matches no name nothing moves.
    std::stable_partition(environments.begin(), environments.end(),
                          [&](const std::string& name) { return name == bootfs; });

    const std::string top = property(pool, "mountpoint", zfs);
    const fs::path menu = fs::path(top) / menu_path;
    std::error_code error;
    // An error here is not reported on its own: the file then fails to open, and the check after
    // close answers for both.
    fs::create_directories(menu.parent_path(), error);
    std::ofstream out(menu, std::ios::trunc);
    out << "# The boot menu of pool " << pool << ".\ndefault 0\ntimeout 10\n";
    for (const auto& name : environments)
        out << "\ntitle " << name.substr(container.size() + 1) << "\nbootfs " << name << "\n";
    // Closing writes out what is still buffered, so the stream is checked only afterwards; a full
    // disk may show no sooner.
    out.close();
    if (!out)
        return "cannot write " + menu.string();
    return {};
}

int install_bootloader(int argc, char** argv)
{
    std::string root = "/", pool;
    int option = 0;
    // An unknown option or a missing argument comes back as '?', which falls through to the usage
    // message.
    while ((option = getopt(argc, argv, "MfvR:P:")) != -1) {
        if (option == 'R')
            root = optarg;
        else if (option == 'P')
            pool = optarg;
        else if (option != 'M' && option != 'f' && option != 'v')
            return fail("usage: bootadm install-bootloader [-Mfv] [-R root] -P pool");
    }
    if (pool.empty() || optind != argc)
        return fail("usage: bootadm install-bootloader [-Mfv] [-R root] -P pool");
    if (!fs::is_directory(root))
        return fail(root + " is not a directory");
    const auto disks = pool_disks(pool);
    if (disks.empty())
        return fail("cannot find the disks of pool " + pool);
    // The first failure ends the run, with the disks before it already rewritten. The menu is
    // written only after every disk has succeeded.
    for (const auto& disk : disks) {
        if (const std::string failed = make_active(disk); !failed.empty())
            return fail(failed);
    }
    if (const std::string failed = write_menu(pool); !failed.empty())
        return fail(failed);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::string(argv[1]) != "install-bootloader")
        return fail("usage: bootadm install-bootloader [-Mfv] [-R root] -P pool");
    // getopt skips the first word, so the subcommand takes the place of the program's name.
    return install_bootloader(argc - 1, argv + 1);
}
