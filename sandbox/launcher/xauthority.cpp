/*
 * Filters an X authority file down to the records of one display number and returns them,
 * rewritten to match any host, in a memory file. Records are parsed one at a time and written back
 * in the same layout. An empty descriptor is the answer whenever there is nothing to pass on, be
 * it for want of a file, a display or a matching record, or because the memory file could not be
 * filled.
 */
#include "xauthority.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace velmora::sandbox {
namespace {

// The file is a list of records: a big-endian 16-bit family, then four fields (address,
// display number, protocol name, cookie), each a big-endian 16-bit length and its bytes.
constexpr std::uint16_t any_host = 0xffff;
constexpr int fields = 4;
constexpr int number_field = 1;

struct Entry {
    std::uint16_t family = 0;
    std::vector<std::string> fields;
};

std::optional<std::uint16_t> read_u16(std::istream& in)
{
    unsigned char bytes[2];
    if (!in.read(reinterpret_cast<char*>(bytes), 2))
        return std::nullopt;
    // The bytes are unsigned, so a high one is not sign-extended: 0x01 0x02 gives 258.
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::optional<Entry> read_entry(std::istream& in)
{
    Entry entry;
    const auto family = read_u16(in);
    if (!family)
        return std::nullopt;
    entry.family = *family;
    for (int field = 0; field < fields; ++field) {
        // A field of length 0 is valid and stays an empty string. A record cut short gives
        // nullopt, which ends the caller's loop but keeps the records copied before it.
        const auto length = read_u16(in);
        std::string value(length.value_or(0), '\0');
        if (!length || !in.read(value.data(), static_cast<std::streamsize>(value.size())))
            return std::nullopt;
        entry.fields.push_back(std::move(value));
    }
    return entry;
}

void append_u16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xff));
}

// ":0", ":0.0" and "unix:0" are display 0; a display on another host is not reachable anyway.
std::string display_number(const std::string& display)
{
    // The last colon counts, since a host part may hold colons itself: "host:10.0" gives "10".
    const auto colon = display.rfind(':');
    if (colon == std::string::npos)
        return {};
    const auto number = display.substr(colon + 1);
    return number.substr(0, number.find('.'));
}

} // namespace

UniqueFd sandbox_xauthority(const char* file, const char* display)
{
    if (file == nullptr || display == nullptr)
        return {};
    const auto number = display_number(display);
    std::ifstream in(file, std::ios::binary);
    std::string copy;
    while (const auto entry = read_entry(in)) {
        // Indexing needs no check, because read_entry returns a record only with all its fields.
        if (entry->fields[number_field] != number)
            continue;
        // A record is normally tied to a host's address, and the sandbox has a host name of its
        // own; with this family the address is not compared.
        append_u16(copy, any_host);
        for (const auto& field : entry->fields) {
            append_u16(copy, static_cast<std::uint16_t>(field.size()));
            copy += field;
        }
    }
    if (copy.empty())
        return {};
    // No close-on-exec flag: bubblewrap gets this descriptor by number after the exec.
    UniqueFd memory(memfd_create("xauthority", 0));
    // Writing leaves the offset at the end, and without the rewind a reader of the descriptor
    // would find nothing.
    if (!memory ||
        write(memory.get(), copy.data(), copy.size()) != static_cast<ssize_t>(copy.size()) ||
        lseek(memory.get(), 0, SEEK_SET) != 0)
        return {};
    return memory;
}

} // namespace velmora::sandbox
