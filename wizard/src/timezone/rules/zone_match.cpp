/*
 * Finds the system's zone among the chooser's candidates and cuts region and city names out of
 * zone names. match_system_zone tries the full name over the whole list before it accepts any
 * prefix. The name helpers split at slashes: region_of at the first, city_label at the last.
 */
#include "timezone/rules/zone_match.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

namespace velmora::timezone {
namespace {

std::string_view after_last_slash(std::string_view name)
{
    const auto slash = name.rfind('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::optional<ZonePath> exact_match(std::string_view system_zone,
                                    std::span<const ZoneCandidate> candidates)
{
    for (const auto& candidate : candidates) {
        if (candidate.name == system_zone)
            return candidate.path;
    }
    return std::nullopt;
}

bool same_country(const ZonePath& a, const ZonePath& b)
{
    return a.continent == b.continent && a.country == b.country;
}

} // namespace

std::optional<ZonePath> match_system_zone(std::string_view system_zone,
                                          std::span<const ZoneCandidate> candidates)
{
    // A prefix alone would take America/Bahia for America/Bahia_Banderas.
    if (auto exact = exact_match(system_zone, candidates))
        return exact;
    std::optional<ZonePath> found;
    for (const auto& candidate : candidates) {
        // Only the country of the latest find is compared, which works because a country's
        // candidates stand together in table order.
        const bool country_done = found && same_country(*found, candidate.path);
        if (!country_done && candidate.name.starts_with(system_zone))
            found = candidate.path;
    }
    return found;
}

Region region_of(std::string_view second_name)
{
    const auto slash = second_name.find('/');
    if (slash == std::string_view::npos)
        return {std::string(second_name), false};
    return {std::string(second_name.substr(0, slash)), true};
}

bool continent_holds(const char* continent_description, const std::string& region)
{
    if (!continent_description)
        return false;
    // The length is capped at the description's own, so a description shorter than the region is
    // not read past its end; it then compares as different.
    const std::string start(continent_description,
                            std::min(std::strlen(continent_description), region.size()));
    return g_utf8_collate(start.c_str(), region.c_str()) == 0;
}

std::string city_label(std::string_view zone_name, std::string_view second_name)
{
    // Cutting "Europe/" after its last slash would leave an empty label, so the zone's own name is
    // used: "Europe/Berlin" gives "Berlin".
    if (second_name.ends_with('/'))
        return std::string(after_last_slash(zone_name));
    return std::string(after_last_slash(second_name));
}

} // namespace velmora::timezone
