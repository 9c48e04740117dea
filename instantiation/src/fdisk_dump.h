// The fdisk table that `fdisk -W` dumps, as the disk module reads it back: lines that begin with
// "*" and empty lines are comments, every other line is one entry of exactly ten unsigned numbers.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velmora::foundry {

struct FdiskEntry {
    std::uint8_t id = 0;
    std::uint8_t active = 0;
    std::array<std::uint64_t, 6> chs{}; // start head, sector, cylinder; end head, sector, cylinder
    std::uint64_t first = 0;
    std::uint64_t sectors = 0;
};

// One line of the table: exactly ten unsigned numbers, the id and the active flag single bytes.
std::optional<FdiskEntry> parse_table_line(const char* line);

// Every entry of the dump, in file order. Nothing when a line is of another format: `bad_line`
// then holds it.
std::optional<std::vector<FdiskEntry>> read_table_lines(std::FILE* file, std::string& bad_line);

} // namespace velmora::foundry
