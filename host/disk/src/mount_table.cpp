/*
 * Reads mount table lines and rewrites them in the host's terms. parse_mount_line accepts a
 * space-separated form and a tab-separated one, and reports a bad field count through its fault
 * argument. host_entry then replaces the device name and file system type where the machine's
 * configuration or a link gives the host's own, and passes other entries through. mount_table
 * joins the two over /etc/mnttab and drops lines that do not parse.
 */
#include "velmora/device_names.h"
#include "velmora/host/disks.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace velmora::hostdisk {
namespace {

constexpr std::size_t kernel_fields = 6;
constexpr std::size_t host_fields = 5;
constexpr std::size_t least_fields = 4;
constexpr const char* live_medium_folder = "/.cdrom";

// The kernel writes a blank, tab, newline or backslash in a field as a backslash and three
// octal digits.
std::string unescape(std::string_view field)
{
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // A full escape needs three more characters, so a short tail is copied as it stands. For
        // \040 the sum is 0 * 64 + 4 * 8 + 0 = 32, a blank.
        if (field[at] == '\\' && at + 3 < field.size()) {
            const auto digits = field.substr(at + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                text += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                          (digits[2] - '0'));
                at += 3;
                continue;
            }
        }
        text += field[at];
    }
    return text;
}

std::vector<std::string_view> split(std::string_view line, std::string_view separators)
{
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        // Runs of separators count as one, so no field comes out empty.
        const auto start = line.find_first_not_of(separators, at);
        if (start == std::string_view::npos)
            break;
        const auto stop = line.find_first_of(separators, start);
        fields.push_back(
            line.substr(start, stop == std::string_view::npos ? line.npos : stop - start));
        at = stop == std::string_view::npos ? line.size() : stop;
    }
    return fields;
}

std::optional<std::string> disk_device(std::string_view special, const MachineConfig& machine)
{
    const auto device = device_of_path(special, machine);
    if (!device)
        return std::nullopt;
    return "/dev/dsk/" + device->name();
}

// The install medium's slice 0, by its physical path: what the host mounts the live media from.
std::optional<std::string> install_medium(const MachineConfig& machine)
{
    if (!machine.install_medium)
        return std::nullopt;
    const auto& name = machine.install_medium->value;
    for (const auto& drive : machine.optical) {
        if (drive.name == name)
            return device_names({.name = name, .controller = drive.controller}, "s0")->block_node;
    }
    if (const auto* disk = machine.disk(name))
        return device_names(*disk, "s0")->block_node;
    return std::nullopt;
}

// The link in a folder of /dev that names a node, such as /dev/lofi/1 for a lofi device's node.
std::optional<std::string> named_by_link(const std::string& node)
{
    constexpr const char* folders[] = {"/dev/lofi"};
    for (const char* folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            // The entry is a link, so it is resolved before it is compared with the node. One that
            // fails to resolve is passed over, and a missing folder gives an empty loop.
            const auto target = std::filesystem::canonical(entry.path(), error);
            if (!error && target == node)
                return entry.path().string();
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MountEntry> parse_mount_line(std::string_view line, LineFault& fault)
{
    fault = LineFault::none;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    // A tab inside a kernel field arrives as \011, so a raw tab marks the host form. Splitting
    // that form on tabs alone keeps blanks inside its fields.
    const bool host_form = line.find('\t') != std::string_view::npos;
    const auto fields = split(line, host_form ? "\t" : " ");
    if (fields.size() < least_fields) {
        fault = LineFault::too_few;
        return std::nullopt;
    }
    if (fields.size() > (host_form ? host_fields : kernel_fields)) {
        fault = LineFault::too_many;
        return std::nullopt;
    }
    // The kernel form's last two numbers are dropped, and time keeps its default there.
    MountEntry entry{unescape(fields[0]), unescape(fields[1]), unescape(fields[2]),
                     unescape(fields[3])};
    if (host_form && fields.size() == host_fields)
        entry.time = std::string(fields[4]);
    return entry;
}

MountEntry host_entry(MountEntry entry, const MachineConfig* machine)
{
    if (machine == nullptr)
        return entry;
    // Checked first, because the live medium is known by its mount point whatever its special
    // says: overlay on /.cdrom becomes the medium's slice 0 with type hsfs.
    if (entry.mountp == live_medium_folder) {
        if (auto medium = install_medium(*machine)) {
            entry.special = std::move(*medium);
            entry.fstype = "hsfs";
        }
        return entry;
    }
    std::string_view special = entry.special;
    // The mark only tells the type and is no part of the device name, so it must come off before
    // the lookup.
    const bool ufs = special.ends_with(ufs_node_mark);
    if (ufs)
        special.remove_suffix(ufs_node_mark.size());
    if (auto device = disk_device(special, *machine)) {
        entry.special = std::move(*device);
        if (ufs)
            entry.fstype = "ufs";
    } else if (ufs) {
        // special still views entry.special, so the new string is built in full before the
        // assignment replaces it.
        entry.special = named_by_link(std::string(special)).value_or(std::string(special));
        entry.fstype = "ufs";
    } else if (entry.fstype.starts_with("fuse") && !entry.special.starts_with('/')) {
        entry.fstype = "zfs"; // zfs-fuse mounts each data set under its own name
    }
    return entry;
}

std::vector<MountEntry> mount_table()
{
    std::vector<MountEntry> table;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen("/etc/mnttab", "re"),
                                                               std::fclose);
    // A table that cannot be opened counts as an empty one.
    if (!file)
        return table;
    std::array<char, 4096> line{};
    while (std::fgets(line.data(), line.size(), file.get()) != nullptr) {
        LineFault fault{};
        if (auto entry = parse_mount_line(line.data(), fault))
            table.push_back(host_entry(std::move(*entry), machine()));
    }
    return table;
}

} // namespace velmora::hostdisk
