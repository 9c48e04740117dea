// The lines of an INI-like text, before any meaning is given to their sections and keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::ini {

struct Line {
    enum class Kind { section, setting };
    Kind kind;
    int number;
    std::string section_kind; // "disk" in "[disk c0t0d0]"
    std::string section_name; // "c0t0d0"; empty for "[machine]"
    std::string key;
    std::string value;
};

// The section headers and settings of the text in order, without blank lines and comments.
// Throws MachineError for any other line.
std::vector<Line> split_lines(std::string_view text, const std::string& file);

} // namespace velmora::ini
