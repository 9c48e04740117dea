// rtc: the hardware clock's time zone.
//
//   rtc            prints the zone that the clock keeps
//   rtc -z ZONE    makes the clock keep ZONE, a zone of the time-zone database
//   rtc -c         brings the clock in line with the system time in its zone
//
// The clock is a record under /run, never the computer's own: "zone", the zone, "offset", the
// seconds that the clock is ahead of UTC, and "checked", the system time of the last -c, each a
// line of a name and a value separated by a tab. A clock that no -z has set keeps GMT.
// Exit status 0; 1 for a zone that is not in the database or a record that cannot be written;
// 2 for a bad command line.
#include "velmora/host/support/state_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <fstream>
#include <map>
#include <string>

namespace {

using velmora::host::StateFile;

constexpr const char* record_name = "rtc";
constexpr const char* zone_database = "/usr/share/zoneinfo/";
constexpr const char* zone_file_magic = "TZif";
constexpr const char* default_zone = "GMT";
constexpr std::size_t longest_zone = 255;
constexpr int failed = 1;
constexpr int usage_status = 2;
constexpr const char* usage = "usage: rtc [-c] [-z zone]\n";

using Record = std::map<std::string, std::string>;

Record read_record(const StateFile& file)
{
    Record record;
    for (const auto& line : file.lines()) {
        const auto fields = velmora::host::fields(line);
        if (fields.size() == 2)
            record[fields[0]] = fields[1];
    }
    return record;
}

void write_record(StateFile& file, const Record& record)
{
    std::vector<std::string> lines;
    for (const auto& [name, value] : record)
        lines.emplace_back(name).append("\t").append(value);
    file.replace(lines);
}

// A name of the database: relative, without "." or ".." parts, of the characters zone names
// use, naming a file of zone data.
bool known_zone(const std::string& zone)
{
    const bool plain = !zone.empty() && zone.size() <= longest_zone && zone.front() != '/' &&
                       std::all_of(zone.begin(), zone.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) ||
                                  std::string_view("/_+-.").find(c) != std::string_view::npos;
                       });
    if (!plain || zone.find("..") != std::string::npos || zone.find("./") != std::string::npos)
        return false;
    std::ifstream data(zone_database + zone, std::ios::binary);
    char magic[4] = {};
    return data.read(magic, sizeof magic) && std::string(magic, sizeof magic) == zone_file_magic;
}

// How far the zone is ahead of UTC now.
long offset_of(const std::string& zone, std::time_t now)
{
    setenv("TZ", (":" + zone).c_str(), 1);
    tzset();
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

int set_zone(const std::string& zone)
{
    if (!known_zone(zone)) {
        std::fprintf(stderr, "rtc: not a time zone of the database: %s\n", zone.c_str());
        return failed;
    }
    StateFile file(record_name);
    Record record = read_record(file);
    record["zone"] = zone;
    write_record(file, record);
    return 0;
}

int check_clock()
{
    StateFile file(record_name);
    Record record = read_record(file);
    const std::string zone = record.count("zone") ? record["zone"] : default_zone;
    const std::time_t now = std::time(nullptr);
    record["zone"] = zone;
    record["offset"] = std::to_string(offset_of(zone, now));
    record["checked"] = std::to_string(now);
    write_record(file, record);
    return 0;
}

int show_zone()
{
    const StateFile file(record_name);
    const Record record = read_record(file);
    std::printf("%s\n", record.count("zone") ? record.at("zone").c_str() : default_zone);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool check = false;
    const char* zone = nullptr;
    for (int option; (option = getopt(argc, argv, "cz:")) != -1;) {
        if (option == 'c') {
            check = true;
        } else if (option == 'z') {
            zone = optarg;
        } else {
            std::fputs(usage, stderr);
            return usage_status;
        }
    }
    if (optind != argc) {
        std::fputs(usage, stderr);
        return usage_status;
    }
    try {
        if (zone) {
            if (const int status = set_zone(zone); status != 0)
                return status;
        }
        if (check)
            return check_clock();
        return zone ? 0 : show_zone();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "rtc: %s\n", error.what());
        return failed;
    }
}
