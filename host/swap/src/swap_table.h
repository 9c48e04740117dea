// The table of swap devices, one line each: path, first block, blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::host {

struct SwapDevice {
    std::string path;
    std::int64_t start = 0;  // 512-byte blocks
    std::int64_t length = 0; // 512-byte blocks
};

inline constexpr const char* swap_state = "swap";
inline constexpr std::int64_t block_size = 512;

std::vector<SwapDevice> parse_swap_table(const std::vector<std::string>& lines);
std::vector<std::string> format_swap_table(const std::vector<SwapDevice>& devices);

} // namespace velmora::host
