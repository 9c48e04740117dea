// What every reader of a machine shares: its errors, its names and its lookups.
#include "velmora/machine.h"

#include <algorithm>
#include <cctype>

namespace velmora {
namespace {

std::string error_text(const std::string& file, int line, const std::string& reason)
{
    return line > 0 ? file + ":" + std::to_string(line) + ": " + reason : file + ": " + reason;
}

// Skips "<letter><digits>" at the front of the name.
bool skip_number(std::string_view& name, char letter)
{
    if (name.empty() || name.front() != letter)
        return false;
    name.remove_prefix(1);
    const auto digits =
        std::find_if_not(name.begin(), name.end(), [](char c) { return std::isdigit(c); }) -
        name.begin();
    name.remove_prefix(digits);
    return digits > 0;
}

} // namespace

const char* controller_name(Controller controller)
{
    switch (controller) {
    case Controller::scsi:
        return "scsi";
    case Controller::usb:
        return "usb";
    case Controller::ata:
        break;
    }
    return "ata";
}

MachineError::MachineError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(error_text(file, line, reason)), file_(file), line_(line)
{
}

bool valid_disk_name(std::string_view name)
{
    if (!skip_number(name, 'c'))
        return false;
    if (!name.empty() && name.front() == 't' && !skip_number(name, 't'))
        return false;
    return skip_number(name, 'd') && name.empty();
}

const DiskConfig* MachineConfig::disk(std::string_view name) const
{
    const auto found = std::find_if(disks.begin(), disks.end(),
                                    [&](const DiskConfig& d) { return d.name == name; });
    return found == disks.end() ? nullptr : &*found;
}

const DiskConfig* MachineConfig::boot_disk() const
{
    if (boot)
        return disk(boot->value);
    return disks.empty() ? nullptr : &disks.front();
}

} // namespace velmora
