/*
 * Parses the system's two tab-separated tables and keeps the latest result for the whole process.
 * read_system_tables compares the identities of both files with those of the kept copy and parses
 * again when either differs. Each zone line passes through split_tabs, parse_zone and
 * parse_coordinates, and one that fails on the way is dropped without an error. Callers share
 * constant data, so tables already handed out stay alive and unchanged when newer ones take their
 * place.
 */
#include "zone_table.h"

#include "host/tzatlas.h"

#include <sys/stat.h>

#include <charconv>
#include <fstream>
#include <mutex>
#include <sstream>
#include <tuple>
#include <type_traits>

namespace velmora::tzatlas {
namespace {

constexpr const char* zone_table_path = "/usr/share/zoneinfo/zone.tab";
constexpr const char* country_table_path = "/usr/share/zoneinfo/iso3166.tab";
constexpr std::size_t latitude_degree_digits = 2;
constexpr std::size_t longitude_degree_digits = 3;
constexpr std::size_t pair_digits = 2;
constexpr unsigned max_minutes = 59;

std::vector<std::string> split_tabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    // An empty field between two tabs is kept, but a tab at the end of the line adds no empty
    // field.
    for (std::string field; std::getline(in, field, '\t');)
        fields.push_back(field);
    return fields;
}

bool is_row(const std::string& line)
{
    return !line.empty() && line.front() != '#';
}

std::optional<unsigned> digits(std::string_view text)
{
    unsigned value = 0;
    // from_chars takes no sign or leading blank for an unsigned value and stops at the first other
    // character. Comparing the end therefore refuses "4x", and an empty text is an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// One signed group: the sign, then the degrees in `width` digits, minutes and maybe seconds.
std::optional<Coordinate> parse_group(std::string_view text, std::size_t width)
{
    // With width 2 this is 5, so a latitude has 5 characters ("+4230") or 7 ("+404251"); with
    // width 3 a longitude has 6 or 8.
    const std::size_t short_form = 1 + width + pair_digits;
    if ((text.size() != short_form && text.size() != short_form + pair_digits) ||
        (text[0] != '+' && text[0] != '-'))
        return std::nullopt;
    const auto degrees = digits(text.substr(1, width));
    const auto minutes = digits(text.substr(1 + width, pair_digits));
    const auto seconds =
        text.size() == short_form ? std::optional<unsigned>{0} : digits(text.substr(short_form));
    // The one limit serves minutes and seconds alike; degrees are bounded just by their number of
    // digits.
    if (!degrees || !minutes || !seconds || *minutes > max_minutes || *seconds > max_minutes)
        return std::nullopt;
    // The sign is kept apart because zero degrees can't carry it: "-0013" becomes sign -1, 0
    // degrees, 13 minutes.
    return Coordinate{text[0] == '-' ? -1 : 1, *degrees, *minutes, *seconds};
}

std::optional<ZoneRow> parse_zone(const std::string& line)
{
    const auto fields = split_tabs(line);
    // Index of the optional comment, and so also the number of fields that a row must have.
    const std::size_t comment_field = 3;
    // A code or name that does not fit its record field would be listed under a wrong name.
    if (fields.size() < comment_field || fields[0].empty() || fields[0].size() >= TZ_CODE_SIZE ||
        fields[2].empty() || fields[2].size() >= TZ_NAME_SIZE)
        return std::nullopt;
    const auto place = parse_coordinates(fields[1]);
    if (!place)
        return std::nullopt;
    const std::string comment = fields.size() > comment_field ? fields[comment_field] : "";
    return ZoneRow{fields[0], place->first, place->second, fields[2], comment};
}

// An empty answer means that the file could not be opened; a file without rows still gives an
// empty container.
template <typename Reader>
auto read_file(const char* path, Reader reader)
    -> std::optional<std::invoke_result_t<Reader, std::istream&>>
{
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    return reader(in);
}

// What tells one edition of a file from another.
using FileIdentity = std::tuple<dev_t, ino_t, off_t, time_t, long, time_t, long>;

std::optional<FileIdentity> identity_of(const char* path)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        return std::nullopt;
    // A file moved into place normally shows by its inode, one rewritten in place by its size or
    // times. The change time helps where a tool has set the modification time back.
    return FileIdentity{info.st_dev,         info.st_ino,          info.st_size,
                        info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec,
                        info.st_ctim.tv_nsec};
}

// The tables as last read, and the files they were read from. Building the time-zone screen
// asks for them once per country, some hundreds of times in a row.
struct LastRead {
    // Guards both members below. They are set together, since `files` says which editions `tables`
    // came from.
    std::mutex mutex;
    std::optional<std::pair<FileIdentity, FileIdentity>> files;
    std::shared_ptr<const Tables> tables;
};

LastRead& last_read()
{
    // Built on the first call, which the language makes thread-safe for a local static.
    static LastRead kept;
    return kept;
}

} // namespace

std::string region_of(const std::string& zone)
{
    return zone.substr(0, zone.find('/'));
}

std::optional<std::pair<Coordinate, Coordinate>> parse_coordinates(const std::string& text)
{
    // Starts at 1 to pass over the latitude's own sign: "+4230+00131" splits at 5 into "+4230" and
    // "+00131". Text with no second sign is refused.
    const auto split = text.find_first_of("+-", 1);
    if (split == std::string::npos)
        return std::nullopt;
    const std::string_view whole{text};
    const auto latitude = parse_group(whole.substr(0, split), latitude_degree_digits);
    const auto longitude = parse_group(whole.substr(split), longitude_degree_digits);
    if (!latitude || !longitude)
        return std::nullopt;
    return std::pair{*latitude, *longitude};
}

std::vector<ZoneRow> read_zones(std::istream& in)
{
    std::vector<ZoneRow> rows;
    for (std::string line; std::getline(in, line);) {
        if (!is_row(line))
            continue;
        if (auto row = parse_zone(line))
            rows.push_back(std::move(*row));
    }
    return rows;
}

std::map<std::string, std::string> read_countries(std::istream& in)
{
    std::map<std::string, std::string> names;
    for (std::string line; std::getline(in, line);) {
        const auto fields = split_tabs(line);
        // emplace keeps the first name when a code comes twice.
        if (is_row(line) && fields.size() >= 2)
            names.emplace(fields[0], fields[1]);
    }
    return names;
}

std::shared_ptr<const Tables> read_system_tables()
{
    // Taken before the files are read. If one is replaced in between, the older identity is kept
    // with the tables, so the next call sees a difference and reads again.
    const auto zone_file = identity_of(zone_table_path);
    const auto country_file = identity_of(country_table_path);
    if (!zone_file || !country_file)
        return nullptr;
    auto& kept = last_read();
    // Held through the parsing as well, so that callers arriving together wait for one result and
    // don't see tables and identities out of step.
    const std::lock_guard lock(kept.mutex);
    const auto files = std::pair{*zone_file, *country_file};
    if (kept.tables && kept.files == files)
        return kept.tables;
    auto zones = read_file(zone_table_path, read_zones);
    auto countries = read_file(country_table_path, read_countries);
    // On failure the kept tables and identities stay as they were, and a later call tries again.
    if (!zones || !countries)
        return nullptr;
    kept.tables = std::make_shared<const Tables>(Tables{std::move(*zones), std::move(*countries)});
    kept.files = files;
    return kept.tables;
}

} // namespace velmora::tzatlas
