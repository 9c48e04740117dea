/*
 * Reads and changes the zone setting of the system below a given root, which is held in two
 * places: the TZ line of an init file and the localtime link. Reading consults the init file
 * alone, while a full change takes both writers, which don't depend on each other. Neither writer
 * checks the name, so the caller has to do that first.
 */
#include "system_zone.h"

#include "velmora/replace_file.h"

#include <fstream>
#include <vector>

namespace velmora::tzatlas {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view tz_key = "TZ=";
// No leading "/" here or in the link's path: appending an absolute path to the root would discard
// the root.
constexpr const char* init_file = "etc/default/init";
constexpr const char* localtime_link = "etc/localtime";
// Relative to the directory that holds the link, so that the link resolves within its own root,
// wherever that is mounted.
constexpr const char* zone_tree_from_etc = "../usr/share/zoneinfo/";

std::vector<std::string> read_lines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The old lines with the first TZ line set to the zone and any further one dropped; the zone
// goes at the end when there was none.
std::vector<std::string> with_zone(const std::vector<std::string>& lines, const std::string& name)
{
    std::vector<std::string> result;
    bool placed = false;
    for (const auto& line : lines) {
        if (!line.starts_with(tz_key))
            result.push_back(line);
        else if (!placed)
            result.push_back(std::string(tz_key) + name);
        // Updated after the choice above, so that the first TZ line still finds it false. With
        // zone C, the lines "TZ=A", "X", "TZ=B" become "TZ=C", "X".
        placed = placed || line.starts_with(tz_key);
    }
    if (!placed)
        result.push_back(std::string(tz_key) + name);
    return result;
}

} // namespace

std::optional<std::string> recorded_zone(const fs::path& root)
{
    for (const auto& line : read_lines(root / init_file)) {
        // A bare "TZ=" is passed over and the search goes on to later lines.
        if (line.starts_with(tz_key) && line.size() > tz_key.size())
            return line.substr(tz_key.size());
    }
    return std::nullopt;
}

bool record_zone(const fs::path& root, const std::string& name)
{
    // A file that can't be opened reads as no lines, so the new content is then the TZ line alone.
    const auto path = root / init_file;
    return replace_file(path.string(), with_zone(read_lines(path), name));
}

bool link_localtime(const fs::path& root, const std::string& name)
{
    const auto link = root / localtime_link;
    const auto temporary = fs::path(link.string() + ".new");
    std::error_code error;
    // Clears a leftover of an earlier run, since create_symlink fails on an existing name. The
    // error of this call is overwritten by the next one.
    fs::remove(temporary, error);
    fs::create_symlink(zone_tree_from_etc + name, temporary, error);
    if (error)
        return false;
    // The rename replaces the old link in one step, so programs find either the old zone or the
    // new one.
    fs::rename(temporary, link, error);
    if (!error)
        return true;
    fs::remove(temporary, error);
    return false;
}

} // namespace velmora::tzatlas
