// What makes a text a zone name: its form, and a zone file of that name in a root's zone tree.
#pragma once

#include <filesystem>
#include <string_view>

namespace velmora::tzatlas {

// The root that a caller named; null or empty is "/".
std::filesystem::path root_of(const char* root);

// The zone tree below a root.
std::filesystem::path zone_tree(const std::filesystem::path& root);

// A relative name of printable characters whose parts are neither empty, "." nor "..", short
// enough for a record: no such name can reach outside the zone tree, or add a line to a file.
bool well_formed(std::string_view name);

// A compiled zone file of that name in the root's zone tree, reached without leaving the tree.
bool zone_file_exists(const std::filesystem::path& root, std::string_view name);

} // namespace velmora::tzatlas
