// A whole machine folder: machine.ini checked against the images in disks/.
#include "velmora/machine.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace velmora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view image_suffix = ".img";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::system_error(errno, std::generic_category(), path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> image_names(const fs::path& disks)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disks)) {
        const auto file = entry.path().filename().string();
        if (!file.ends_with(image_suffix))
            continue;
        const auto name = file.substr(0, file.size() - image_suffix.size());
        if (!valid_disk_name(name) || !entry.is_regular_file())
            throw MachineError(entry.path().string(), 0,
                               "a disk image is a file named like c0t0d0.img or c0d0.img");
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every image becomes a disk; a [disk] section without its image is a mistake in the file.
void match_images(MachineConfig& config, const std::vector<std::string>& images,
                  const std::string& file)
{
    for (const auto& disk : config.disks) {
        if (!std::binary_search(images.begin(), images.end(), disk.name))
            throw MachineError(file, disk.line,
                               "[disk " + disk.name + "] has no image disks/" + disk.name +
                                   std::string(image_suffix));
    }
    for (const auto& name : images) {
        if (!config.disk(name))
            config.disks.push_back({.name = name});
    }
    std::sort(config.disks.begin(), config.disks.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
}

void check_drives(const MachineConfig& config, const fs::path& folder, const std::string& file)
{
    for (const auto& drive : config.optical) {
        if (config.disk(drive.name))
            throw MachineError(file, drive.line, drive.name + " is a disk already");
        if (!drive.medium.empty() && !fs::is_regular_file(folder / drive.medium))
            throw MachineError(file, drive.line,
                               "medium " + drive.medium + " is not in the folder");
    }
    if (config.boot && !config.disk(config.boot->value))
        throw MachineError(file, config.boot->line, "boot names no disk of the machine");

    const auto& medium = config.install_medium;
    const auto is_drive = [&](const std::string& name) {
        return config.disk(name) ||
               std::any_of(config.optical.begin(), config.optical.end(),
                           [&](const auto& drive) { return drive.name == name; });
    };
    if (medium && medium->value != "network" && !is_drive(medium->value))
        throw MachineError(file, medium->line, "medium names no drive of the machine");
}

} // namespace

MachineConfig load_machine(const fs::path& folder)
{
    const auto ini = folder / "machine.ini";
    const auto file = ini.string();
    auto config = fs::exists(ini) ? parse_machine(read_file(ini), file) : MachineConfig{};
    match_images(config, image_names(folder / "disks"), file);
    check_drives(config, folder, file);
    return config;
}

} // namespace velmora
