// format: puts the host's label on a disk, driven by answers on standard input.
//
//   format -d DISK        "label", then "y" to "Ready to label disk, continue?"; "q" quits
//   format -e -d DISK     "label" asks for the label type first: 0 for the host's label. On a
//                         disk that carries a GPT it then asks three questions; any answer but
//                         "y" goes on, and "y" to the last keeps the GPT.
//
// Labelling writes the label the disk reads now (its stored one, or the default one) into the
// host partition. A disk without a table, or with only a GPT, first gets one host partition over
// the whole disk, which removes both copies of the GPT. A disk whose table holds other
// partitions but no host partition is refused, so that no partition is lost.
#include "command_support.h"

#include "velmora/host/label/gpt.h"
#include "velmora/host/label/vtoc.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

namespace velmora::commands {
namespace {

constexpr const char* program = "format";

std::optional<std::string> answer(const char* question)
{
    std::cout << question << std::flush;
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    line.erase(0, line.find_first_not_of(" \t"));
    line.erase(line.find_last_not_of(" \t\r") + 1);
    return line;
}

bool yes(const std::optional<std::string>& reply)
{
    return reply && (*reply == "y" || *reply == "yes");
}

bool only_gpt(const host::PartitionTable& table)
{
    return std::all_of(table.primary.begin(), table.primary.end(), [](const host::Partition& p) {
        return !p.used() || p.type == host::type_gpt_protective;
    });
}

int write_label(const hostdisk::DeviceRef& disk)
{
    auto image = hostdisk::open_image(disk.disk, host::ImageFile::Access::write);
    if (!image)
        return fail(program, disk.disk + ": cannot open the disk");
    const auto geometry = hostdisk::geometry_of(*disk.config);
    auto label = host::read_host_label(*image, geometry);
    if (!label) {
        const auto read = host::read_table(*image);
        if (read.table && !only_gpt(*read.table))
            return fail(program, disk.disk + ": the fdisk table has no host partition; make one "
                                             "with fdisk first");
        const auto fault = host::write_whole_disk_table(*image, geometry);
        if (fault != host::Fault::none)
            return fail(program, disk.disk + ": " + host::describe(fault));
        label = host::read_host_label(*image, geometry);
        if (!label)
            return fail(program, disk.disk + ": the host partition has no room for a label");
    }
    const auto fault = host::write_host_label(*image, label->vtoc);
    if (fault != host::Fault::none)
        return fail(program, disk.disk + ": " + host::describe(fault));
    if (!image->flush())
        return fail(program, disk.disk + ": the label could not be written");
    if (const auto why = hostdisk::renew_devices(disk.disk))
        return fail(program, disk.disk + ": devices not renewed: " + *why);
    return exit_ok;
}

bool carries_gpt(const hostdisk::DeviceRef& disk)
{
    const auto image = hostdisk::open_image(disk.disk, host::ImageFile::Access::read);
    return image && host::find_gpt(*image).any();
}

// Answers whether to go on and write the label.
std::optional<bool> confirm(const hostdisk::DeviceRef& disk, bool expert)
{
    if (!expert)
        return yes(answer("Ready to label disk, continue? "));
    const auto type = answer("[0] SMI Label\n[1] EFI Label\nSpecify Label type[0]: ");
    if (!type)
        return std::nullopt;
    if (!type->empty() && *type != "0") {
        std::cout << "Only the host's own (SMI) label can be written here.\n";
        return false;
    }
    if (!carries_gpt(disk))
        return true;
    std::cout << "Warning: This disk has an EFI label. Changing to an SMI label erases it.\n";
    if (!answer("Auto configuration via format.dat[no]? ") ||
        !answer("Auto configuration via generic SCSI-2[no]? "))
        return std::nullopt;
    return !yes(answer("Keep the EFI label instead[no]? "));
}

int run(int argc, char** argv)
{
    bool expert = false;
    std::string name;
    int option = 0;
    while ((option = getopt(argc, argv, "ed:")) != -1) {
        if (option == 'e')
            expert = true;
        else if (option == 'd')
            name = optarg;
        else
            return exit_usage;
    }
    if (name.empty() || optind != argc) {
        std::fprintf(stderr, "usage: format [-e] -d DISK\n");
        return exit_usage;
    }
    const auto disk = disk_device(program, name + "p0");
    if (!disk)
        return exit_failed;
    std::cout << "selecting " << disk->disk << "\n";
    int status = exit_ok;
    while (const auto command = answer("format> ")) {
        if (*command == "q" || *command == "quit")
            break;
        if (*command == "label") {
            const auto go = confirm(*disk, expert);
            if (!go)
                break;
            if (*go && write_label(*disk) != exit_ok)
                status = exit_failed;
        } else if (!command->empty()) {
            std::cout << "`" << *command << "' is not expected.\n";
        }
    }
    std::cout << "\n";
    return status;
}

} // namespace
} // namespace velmora::commands

int main(int argc, char** argv)
{
    return velmora::commands::run(argc, argv);
}
