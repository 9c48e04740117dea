// fdisk: the fdisk table of a disk, given its whole-disk device /dev/rdsk/NAMEp0.
//
//   fdisk -n -B DEVICE            one active host partition (type 191) over the whole disk
//   fdisk -n -F FILE DEVICE       the table that FILE describes (see fdisk_file.h)
//   fdisk -n -R -v -W FILE DEVICE the current table into FILE ("-" for standard output)
//
// -n: never ask; -R: do not write the disk; -v: list the table in sectors, as -W always does.
// A table that cannot be stored as given is refused and the disk stays as it was; each table
// that is written has the disk's devices made anew.
#include "command_support.h"
#include "fdisk_file.h"

#include "velmora/host/label/partition_table.h"
#include "velmora/tmpfile.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace velmora::commands {
namespace {

constexpr const char* program = "fdisk";

struct Options {
    bool whole_disk = false;
    bool read_only = false;
    std::string table_file;
    std::string dump_file;
    std::string device;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    bool quiet = false;
    int option = 0;
    while ((option = getopt(argc, argv, "nBRvF:W:")) != -1) {
        switch (option) {
        case 'n':
            quiet = true;
            break;
        case 'B':
            options.whole_disk = true;
            break;
        case 'R':
            options.read_only = true;
            break;
        case 'v':
            break;
        case 'F':
            options.table_file = optarg;
            break;
        case 'W':
            options.dump_file = optarg;
            break;
        default:
            return std::nullopt;
        }
    }
    const int actions =
        options.whole_disk + !options.table_file.empty() + !options.dump_file.empty();
    if (!quiet || optind + 1 != argc || actions != 1 ||
        (options.read_only && options.dump_file.empty()))
        return std::nullopt;
    options.device = argv[optind];
    return options;
}

int written(host::ImageFile& image, host::Fault fault, const hostdisk::DeviceRef& device)
{
    if (fault != host::Fault::none)
        return fail(program, device.disk + ": table refused: " + host::describe(fault));
    if (!image.flush())
        return fail(program, device.disk + ": the table could not be written");
    if (const auto why = hostdisk::renew_devices(device.disk))
        return fail(program, device.disk + ": devices not renewed: " + *why);
    return exit_ok;
}

int whole_disk(const hostdisk::DeviceRef& device)
{
    auto image = hostdisk::open_image(device.disk, host::ImageFile::Access::write);
    if (!image)
        return fail(program, device.disk + ": cannot open the disk");
    return written(*image,
                   host::write_whole_disk_table(*image, hostdisk::geometry_of(*device.config)),
                   device);
}

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

int table_from_file(const hostdisk::DeviceRef& device, const std::string& path)
{
    const auto text = read_file(path);
    if (!text)
        return fail(program, path + ": cannot read");
    const auto parsed = parse_fdisk_file(*text);
    if (const auto* fault = std::get_if<FileFault>(&parsed))
        return fail(program, path + ":" + std::to_string(fault->line) + ": " + fault->reason);

    auto image = hostdisk::open_image(device.disk, host::ImageFile::Access::write);
    if (!image)
        return fail(program, device.disk + ": cannot open the disk");
    const auto geometry = hostdisk::geometry_of(*device.config);
    const auto current = host::read_table(*image);
    const auto table = table_from_entries(std::get<std::vector<FileEntry>>(parsed),
                                          current.table ? &*current.table : nullptr, geometry);
    if (const auto* fault = std::get_if<FileFault>(&table))
        return fail(program, path + ": " + fault->reason);
    return written(
        *image, host::write_table(*image, std::get<host::PartitionTable>(table), geometry), device);
}

bool write_text(const std::string& path, const std::string& text)
{
    if (path == "-")
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // A fixed name in /tmp may have been planted by another user.
    const auto file = path.starts_with("/tmp/") ? open_tmp_file(path.c_str(), TmpMode::write)
                                                : UniqueFile(std::fopen(path.c_str(), "we"));
    return file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
           std::fflush(file.get()) == 0;
}

int dump(const hostdisk::DeviceRef& device, const std::string& path)
{
    const auto image = hostdisk::open_image(device.disk, host::ImageFile::Access::read);
    if (!image)
        return fail(program, device.disk + ": cannot open the disk");
    const auto read = host::read_table(*image);
    const auto text =
        format_fdisk_file(read.table ? &*read.table : nullptr, "/dev/rdsk/" + device.name(),
                          hostdisk::geometry_of(*device.config), image->size() / 512);
    if (!write_text(path, text))
        return fail(program, path + ": cannot write");
    return exit_ok;
}

int run(int argc, char** argv)
{
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: fdisk -n -B DEVICE | fdisk -n -F FILE DEVICE |"
                             " fdisk -n -R -v -W FILE DEVICE\n");
        return exit_usage;
    }
    const auto device = disk_device(program, options->device);
    if (!device)
        return exit_failed;
    if (device->suffix != "p0")
        return fail(program, options->device + ": not a whole-disk device (p0)");
    if (options->whole_disk)
        return whole_disk(*device);
    if (!options->table_file.empty())
        return table_from_file(*device, options->table_file);
    return dump(*device, options->dump_file);
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
