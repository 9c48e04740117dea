/*
 * Asks zfs, dumpadm and swapctl about the host's state and turns the answers into device links and
 * into reasons why a data set is in use. link_volumes makes the link tree agree with the volumes
 * that zfs lists as mounted, and holder_of compares the swap and dump devices with the path a data
 * set has in that same tree. No answers are kept between calls, so link_volumes has to run again
 * after a change for the links to follow. The device-name and size functions work on text alone.
 */
#include "zfs_fuse.h"

#include "velmora/host/support/devices.h"
#include "velmora/host/support/process.h"
#include "velmora/host/support/text.h"
#include "velmora/swap_listing.h"

#include <cctype>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

namespace velmora::host {
namespace {

namespace fs = std::filesystem;

constexpr const char* dumpadm = "/usr/sbin/dumpadm";

const std::regex bare_name{R"(c[0-9]+(t[0-9]+)?d[0-9]+[sp][0-9]+)"};
// The second group is the bare name, which show_bare_device_names keeps in place of the whole
// match.
const std::regex shown_path{R"((/dev/)?dsk/(c[0-9]+(t[0-9]+)?d[0-9]+[sp][0-9]+))"};

std::vector<std::string> swap_devices()
{
    const int count = swapctl(SC_GETNSWP, nullptr);
    if (count <= 0)
        return {};
    SwapListing listing(count);
    // The count above only sizes the listing; the loop goes by what list() returns, and a result
    // of zero or less gives no devices.
    const int listed = listing.list();
    std::vector<std::string> devices;
    devices.reserve(listed > 0 ? static_cast<std::size_t>(listed) : 0);
    for (int i = 0; i < listed; ++i)
        devices.emplace_back(listing[i].ste_path);
    return devices;
}

// The dedicated dump device, from dumpadm's report; empty when the system dumps to swap.
std::string dump_device()
{
    const auto report = run_program({dumpadm}, ProgramOutput::quiet);
    const std::string label = "Dump device: ";
    for (const auto& line : lines_of(report.output)) {
        const auto at = line.find(label);
        const auto dedicated = line.rfind(" (dedicated)");
        if (at != std::string::npos && dedicated != std::string::npos)
            return line.substr(at + label.size(), dedicated - at - label.size());
    }
    return {};
}

bool inside(const std::string& device, const std::string& dataset)
{
    const std::string path = volume_devices + dataset;
    // The added slash keeps a device of tank/vol2 from counting as inside tank/vol.
    return device == path || device.starts_with(path + "/");
}

struct VolumeEntry {
    std::string name;
    std::string mountpoint;
};

std::vector<VolumeEntry> mounted_volumes()
{
    const auto listed =
        run_program({real_zfs, "list", "-H", "-o",
                     std::string("name,mounted,mountpoint,") + volume_size_property},
                    ProgramOutput::quiet);
    std::vector<VolumeEntry> volumes;
    for (const auto& line : lines_of(listed.output)) {
        // Splitting at tabs alone keeps a mount point with spaces whole. A size of "-" means the
        // property is not set, so that data set is no volume.
        std::istringstream words(line);
        std::string name, mounted, mountpoint, size;
        if (std::getline(words, name, '\t') && std::getline(words, mounted, '\t') &&
            std::getline(words, mountpoint, '\t') && std::getline(words, size, '\t') &&
            mounted == "yes" && size != "-")
            volumes.push_back({name, mountpoint});
    }
    return volumes;
}

} // namespace

bool is_bare_device_name(const std::string& word)
{
    return std::regex_match(word, bare_name);
}

std::string show_bare_device_names(const std::string& text)
{
    // A name that stands in a column keeps the column's width.
    std::string shown;
    auto from = text.cbegin();
    for (std::sregex_iterator at(text.begin(), text.end(), shown_path), end; at != end; ++at) {
        const auto& found = *at;
        shown.append(from, found[0].first);
        shown += found[2].str();
        const auto next = found[0].second;
        // For "/dev/dsk/c0t0d0s0 " the match is 17 long and the name 8, so nine spaces make up the
        // difference; without a following space there is no column to keep.
        if (next != text.end() && *next == ' ')
            shown.append(static_cast<std::size_t>(found.length(0) - found.length(2)), ' ');
        from = next;
    }
    shown.append(from, text.cend());
    return shown;
}

void link_volumes()
{
    std::set<fs::path> wanted;
    std::error_code ignored;
    for (const auto& volume : mounted_volumes()) {
        const fs::path link = fs::path(volume_devices) / volume.name;
        const fs::path file = fs::path(volume.mountpoint) / volume_file;
        wanted.insert(link);
        // If the link is missing or is no link, read_symlink gives an empty path, which differs
        // from the file, and the link is made anew.
        if (fs::read_symlink(link, ignored) == file)
            continue;
        fs::create_directories(link.parent_path(), ignored);
        // create_symlink fails on a name that is taken, so the old link has to go first.
        fs::remove(link, ignored);
        fs::create_symlink(file, link, ignored);
    }
    if (!fs::is_directory(volume_devices))
        return;
    // Stale links are gathered first and removed afterwards, so that the tree does not change
    // under the iterator.
    std::vector<fs::path> stale;
    for (const auto& entry : fs::recursive_directory_iterator(volume_devices, ignored)) {
        if (entry.is_symlink() && !wanted.contains(entry.path()))
            stale.push_back(entry.path());
    }
    for (const auto& link : stale)
        fs::remove(link, ignored);
}

std::string holder_of(const std::string& dataset)
{
    for (const auto& device : swap_devices()) {
        if (inside(device, dataset))
            return device + " is a swap device";
    }
    const std::string dump = dump_device();
    if (!dump.empty() && inside(dump, dataset))
        return dump + " is the dump device";
    return {};
}

std::optional<std::uint64_t> parse_size(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    // Eighteen digits always fit in 64 bits, so stoull cannot throw.
    if (at == 0 || at > 18)
        return std::nullopt;
    std::uint64_t value = std::stoull(text.substr(0, at));
    std::string unit = text.substr(at);
    for (auto& c : unit)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (unit.size() == 2 && unit[1] == 'B')
        unit.pop_back();
    const std::string units = "KMGTPE";
    if (unit.empty() || unit == "B")
        return value;
    const auto power = units.find(unit);
    // The length test is needed because find also accepts runs of letters such as "KM".
    if (unit.size() != 1 || power == std::string::npos)
        return std::nullopt;
    for (std::size_t i = 0; i <= power; ++i) {
        // Tested before each shift, so no high bits are lost: "8K" shifts once to 8192, while
        // "16E" stands at 2^54 before its last shift and is refused.
        if (value > (UINT64_MAX >> 10))
            return std::nullopt;
        value <<= 10;
    }
    return value;
}

} // namespace velmora::host
