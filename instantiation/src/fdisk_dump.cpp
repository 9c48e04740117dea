/*
 * Reads a dumped partition table line by line into entries, and gives up on the whole table at the
 * first line that is not ten numbers.
 */
#include "fdisk_dump.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace velmora::foundry {
namespace {

constexpr std::size_t table_line_room = 1000; // 999 characters and the end
constexpr int table_fields = 10;

} // namespace

std::optional<FdiskEntry> parse_table_line(const char* line)
{
    std::array<unsigned long long, table_fields> values{};
    const char* at = line;
    for (int i = 0; i < table_fields; ++i) {
        while (std::isspace(static_cast<unsigned char>(*at)) != 0)
            ++at;
        // strtoull would take a sign and wrap -1 to a huge value, so each field has to begin with
        // a digit.
        if (std::isdigit(static_cast<unsigned char>(*at)) == 0)
            return std::nullopt;
        char* end = nullptr;
        // strtoull sets errno on overflow but never clears it, so an old error would spoil a good
        // number.
        errno = 0;
        values[i] = std::strtoull(at, &end, 10);
        if (errno != 0)
            return std::nullopt;
        at = end;
    }
    // Skips the newline that fgets leaves; an eleventh field then fails the end test.
    while (std::isspace(static_cast<unsigned char>(*at)) != 0)
        ++at;
    if (*at != '\0' || values[0] > UINT8_MAX || values[1] > UINT8_MAX)
        return std::nullopt;
    FdiskEntry entry{static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1])};
    // Fields 2 to 7 are the geometry, between the two bytes and the two sector numbers.
    for (std::size_t k = 0; k < entry.chs.size(); ++k)
        entry.chs[k] = values[k + 2];
    entry.first = values[8];
    entry.sectors = values[9];
    return entry;
}

std::optional<std::vector<FdiskEntry>> read_table_lines(std::FILE* file, std::string& bad_line)
{
    std::vector<FdiskEntry> entries;
    std::array<char, table_line_room> line{};
    while (std::fgets(line.data(), line.size(), file) != nullptr) {
        if (line[0] == '*' || line[0] == '\n' || line[0] == '\0')
            continue;
        const auto entry = parse_table_line(line.data());
        if (!entry) {
            // The text keeps its newline, if it had one.
            bad_line = line.data();
            return std::nullopt;
        }
        entries.push_back(*entry);
    }
    return entries;
}

} // namespace velmora::foundry
