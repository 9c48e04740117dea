/*
 * Turns the lines of a system's zone index into zones, and keeps the mounted scratch environments
 * as lines of one state file. Lookups scan that file from the top; recording and removing both go
 * through a single rewrite that filters the old lines and may append one. Names and roots are
 * compared as plain text, so callers have to pass roots already resolved.
 */
#include "zone_index.h"

#include "velmora/host/support/state_file.h"

#include <array>
#include <fstream>
#include <string_view>

namespace velmora::host::zones {
namespace {

constexpr const char* scratch_state = "zones";
constexpr const char* scratch_prefix = "scratch-";

// The position of a name is its zone_state_t value, so the order here must follow the enum.
constexpr std::array<std::string_view, 8> state_names{"configured", "incomplete", "installed",
                                                      "ready",      "running",    "shutting_down",
                                                      "down",       "mounted"};

std::optional<zone_state_t> state_named(std::string_view name)
{
    for (std::size_t at = 0; at < state_names.size(); ++at) {
        if (state_names[at] == name)
            return static_cast<zone_state_t>(at);
    }
    return std::nullopt;
}

std::optional<Zone> parse_line(const std::string& line)
{
    const auto first = line.find(':');
    // Without the test, a missing first colon would make npos + 1 wrap to 0 and the search start
    // over.
    const auto second = first == std::string::npos ? first : line.find(':', first + 1);
    if (line.empty() || line[0] == '#' || second == std::string::npos)
        return std::nullopt;
    // In web:installed:/zones/web:x the colons are at 3 and 13, so the state is the 9 characters
    // from 4.
    const auto state = state_named(line.substr(first + 1, second - first - 1));
    const auto name = line.substr(0, first);
    auto path = line.substr(second + 1);
    // Further fields are cut off, leaving /zones/web in that example; without another colon the
    // whole rest is kept.
    path = path.substr(0, path.find(':'));
    if (!state || name.empty() || name == "global" || path.empty())
        return std::nullopt;
    return Zone{name, *state, path};
}

std::string scratch_line(const Scratch& scratch)
{
    return scratch.name + "\t" + scratch.zone_root + "\t" + scratch.alternate_root;
}

std::optional<Scratch> parse_scratch(const std::string& line)
{
    const auto parts = fields(line);
    if (parts.size() != 3)
        return std::nullopt;
    return Scratch{parts[0], parts[1], parts[2]};
}

// The environments that `keep` picks, then `added`: one locked rewrite, so that no other call
// sees the file half changed.
template <typename Keep>
void rewrite_scratches(Keep keep, const std::optional<std::string>& added = std::nullopt)
{
    StateFile file(scratch_state);
    std::vector<std::string> kept;
    for (const auto& line : file.lines()) {
        // A line that does not parse is dropped at the next rewrite, whatever the filter says.
        const auto scratch = parse_scratch(line);
        if (scratch && keep(*scratch))
            kept.push_back(line);
    }
    if (added)
        kept.push_back(*added);
    file.replace(kept);
}

} // namespace

std::vector<Zone> read_index(const std::string& root)
{
    // An index that cannot be opened yields no lines, and so an empty result rather than an error.
    std::ifstream index(root + "/etc/zones/index");
    std::vector<Zone> zones;
    std::string line;
    while (std::getline(index, line)) {
        if (auto zone = parse_line(line))
            zones.push_back(std::move(*zone));
    }
    return zones;
}

std::string scratch_name(const std::string& zone)
{
    // The zone web becomes scratch-web. Mounting, unmounting and listing all derive the name here,
    // so they agree on it.
    return scratch_prefix + zone;
}

std::optional<Scratch> find_scratch(const std::string& name)
{
    StateFile file(scratch_state);
    for (const auto& line : file.lines()) {
        auto scratch = parse_scratch(line);
        if (scratch && scratch->name == name)
            return scratch;
    }
    return std::nullopt;
}

void record_scratch(const Scratch& scratch)
{
    // Filtering out the same name before appending keeps one record per name, so mounting again
    // replaces the old roots.
    rewrite_scratches([&](const Scratch& kept) { return kept.name != scratch.name; },
                      scratch_line(scratch));
}

void remove_scratch(const std::string& name)
{
    rewrite_scratches([&](const Scratch& scratch) { return scratch.name != name; });
}

void remove_scratches_below(const std::string& alternate_root)
{
    // The whole root must match: removing /a leaves a record mounted at /a/b alone.
    rewrite_scratches(
        [&](const Scratch& scratch) { return scratch.alternate_root != alternate_root; });
}

} // namespace velmora::host::zones
