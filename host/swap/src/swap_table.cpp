#include "swap_table.h"

#include "velmora/host/support/state_file.h"

#include <cstdlib>

namespace velmora::host {

std::vector<SwapDevice> parse_swap_table(const std::vector<std::string>& lines)
{
    std::vector<SwapDevice> devices;
    for (const auto& line : lines) {
        const auto words = fields(line);
        if (words.size() == 3)
            devices.push_back(
                {words[0], std::atoll(words[1].c_str()), std::atoll(words[2].c_str())});
    }
    return devices;
}

std::vector<std::string> format_swap_table(const std::vector<SwapDevice>& devices)
{
    std::vector<std::string> lines;
    lines.reserve(devices.size());
    for (const auto& device : devices)
        lines.push_back(device.path + "\t" + std::to_string(device.start) + "\t" +
                        std::to_string(device.length));
    return lines;
}

} // namespace velmora::host
