// Reading what another program printed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::host {

// The text's lines, without their newlines; a last line without one counts too.
std::vector<std::string> lines_of(std::string_view text);

} // namespace velmora::host
