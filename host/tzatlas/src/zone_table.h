// The system's zone tables, read into plain rows: the zones with their country, place and
// comment, and the names of the countries.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::tzatlas {

struct Coordinate {
    int sign = 1;
    unsigned degrees = 0;
    unsigned minutes = 0;
    unsigned seconds = 0;
};

struct ZoneRow {
    std::string country; // two-letter code
    Coordinate latitude;
    Coordinate longitude;
    std::string name;    // such as "America/Argentina/Cordoba"
    std::string comment; // may be empty
};

struct Tables {
    std::vector<ZoneRow> zones;                   // in the table's order
    std::map<std::string, std::string> countries; // code to English name
};

// The region of a zone name: the part before its first "/", or the whole name.
std::string region_of(const std::string& zone);

// "+DDMM[SS]+DDDMM[SS]", the latitude then the longitude; nothing for any other text.
std::optional<std::pair<Coordinate, Coordinate>> parse_coordinates(const std::string& text);

// Rows of a zone table; a line that is no row (a comment, a blank, a broken line) is skipped.
std::vector<ZoneRow> read_zones(std::istream& in);
// Code and name of each line of a country table.
std::map<std::string, std::string> read_countries(std::istream& in);

// The system's tables as the files are now; nothing when either cannot be read.
std::shared_ptr<const Tables> read_system_tables();

} // namespace velmora::tzatlas
