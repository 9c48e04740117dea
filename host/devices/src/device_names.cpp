/*
 * Converts between a disk's name with a device suffix and the paths under /dev and /devices.
 * device_names joins physical_path, which reads the disk's name through disk_address, to the
 * letters from minor_name. parse_node_name goes the other way, splitting a path and handing its
 * minor part to suffix_of_minor. The parsers share number_after, which eats the front of a view,
 * so callers must check that nothing is left over.
 */
#include "velmora/device_names.h"

#include <charconv>
#include <cstdio>

namespace velmora {
namespace {

constexpr int slices = 16; // s0..s15
constexpr int letters = 26;
// Printed in hex, so controller 2 shows as 12.
constexpr int first_scsi_slot = 0x10;
// A minor name has at most three letters, which name a slice and 18262 partitions.
constexpr int minor_letters = 3;
// 26 + 676 + 17576 = 18278 names; less the 16 slices, that leaves p0 to p18261.
constexpr int minors = letters + letters * letters + letters * letters * letters;

// Digits only: a sign is no part of a name.
std::optional<int> number_after(std::string_view& name, char letter)
{
    // from_chars would accept a minus sign, hence the check for a digit. On failure the name is
    // left as it was, so a caller can try another letter at the same place.
    if (name.size() < 2 || name.front() != letter || name[1] < '0' || name[1] > '9')
        return std::nullopt;
    int number = 0;
    const auto [stop, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // A number too large for int ends here as well.
    if (error != std::errc{} || stop == name.data() + 1)
        return std::nullopt;
    name.remove_prefix(stop - name.data());
    return number;
}

// The index counts a, b, ... z, aa, ab, ...: the letters of a spreadsheet column.
std::string letters_for(int index)
{
    std::string name;
    // These columns have no zero digit, so one is taken off before each division. Index 26 becomes
    // 27, gives a, leaves 1, gives a again: aa.
    for (++index; index > 0; index = (index - 1) / letters)
        name.insert(name.begin(), static_cast<char>('a' + (index - 1) % letters));
    return name;
}

std::string printed(const char* format, int a, int b, int c)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

std::optional<DiskAddress> disk_address(std::string_view name)
{
    const auto controller = number_after(name, 'c');
    if (!controller)
        return std::nullopt;
    const auto target = number_after(name, 't');
    const auto unit = number_after(name, 'd');
    // Anything after the unit refuses the name, so c0t0d0p0 is no disk address.
    if (!unit || !name.empty())
        return std::nullopt;
    // For c0d1 the search for t fails without moving on, d then reads 1, and that 1 becomes the
    // target.
    if (!target)
        return DiskAddress{*controller, *unit, 0};
    return DiskAddress{*controller, *target, *unit};
}

std::string physical_path(const DiskConfig& disk)
{
    // A name that doesn't parse gets the path of controller 0, target 0, unit 0.
    const auto address = disk_address(disk.name).value_or(DiskAddress{});
    const auto [c, t, l] = address;
    switch (disk.controller) {
    case Controller::scsi:
        return printed("/devices/pci@0,0/pci1000,30@%x/sd@%d,%d", first_scsi_slot + c, t, l);
    case Controller::usb:
        return printed("/devices/pci@0,0/pci8086,2934@1d,%d/storage@%d/disk@0,%d", c, t + 1, l);
    case Controller::ata:
        break;
    }
    return printed("/devices/pci@0,0/pci-ide@1f,2/ide@%d/cmdk@%d,%d", c, t, l);
}

std::string minor_name(std::string_view suffix)
{
    auto rest = suffix;
    if (const auto slice = number_after(rest, 's'); slice && rest.empty() && *slice < slices)
        return letters_for(*slice);
    rest = suffix;
    // The bound is tested before the 16 is added, so even p2147483647 can't overflow the sum.
    if (const auto partition = number_after(rest, 'p');
        partition && rest.empty() && *partition < minors - slices)
        return letters_for(slices + *partition);
    return {};
}

std::string suffix_of_minor(std::string_view minor)
{
    if (minor.empty() || minor.size() > minor_letters)
        return {};
    int index = 0;
    for (const char c : minor) {
        if (c < 'a' || c > 'z')
            return {};
        // Letters count from 1 to 26: aa is 1 * 26 + 1 = 27, less one is 26, and 26 - 16 gives
        // p10. The length limit above keeps the index small.
        index = index * letters + (c - 'a' + 1);
    }
    --index;
    if (index < slices)
        return "s" + std::to_string(index);
    return "p" + std::to_string(index - slices);
}

std::optional<NodeName> parse_node_name(std::string_view path)
{
    constexpr std::string_view prefix = "/devices/";
    constexpr std::string_view raw_mark = ",raw";
    if (!path.starts_with(prefix))
        return std::nullopt;
    const auto colon = path.rfind(':');
    // Also refuses "/devices/:a", which has no path between prefix and colon.
    if (colon == std::string_view::npos || colon <= prefix.size())
        return std::nullopt;
    auto minor = path.substr(colon + 1);
    const bool raw = minor.ends_with(raw_mark);
    // The mark has to go first, since suffix_of_minor refuses a comma.
    if (raw)
        minor.remove_suffix(raw_mark.size());
    auto suffix = suffix_of_minor(minor);
    if (suffix.empty())
        return std::nullopt;
    return NodeName{std::string(path.substr(0, colon)), std::move(suffix), raw};
}

std::optional<DeviceNames> device_names(const DiskConfig& disk, std::string_view suffix)
{
    const auto minor = minor_name(suffix);
    if (minor.empty())
        return std::nullopt;
    const auto node = physical_path(disk) + ":" + minor;
    const auto link = disk.name + std::string(suffix);
    // The links sit two levels deep, in /dev/dsk or /dev/rdsk, so "../.." leads to the root and
    // the node's own leading slash follows.
    return DeviceNames{
        .block_node = node,
        .raw_node = node + ",raw",
        .block_link = "/dev/dsk/" + link,
        .raw_link = "/dev/rdsk/" + link,
        .block_target = "../.." + node,
        .raw_target = "../.." + node + ",raw",
    };
}

} // namespace velmora
