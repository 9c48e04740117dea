// Rewriting a file whole without ever leaving it half written.
#pragma once

#include <string>
#include <vector>

namespace velmora {

// Writes the lines, each ended by a newline, under a new name beside the file, with the file's
// mode (0644 for a new one), and moves it over the file. False, with the file as it was, when
// anything fails.
bool replace_file(const std::string& path, const std::vector<std::string>& lines);

} // namespace velmora
