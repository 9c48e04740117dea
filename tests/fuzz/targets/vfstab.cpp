// An installed system's vfstab: read entry by entry and searched for a mount point, a device and
// a pattern, as the search for installed systems reads it, and split line by line into the fields
// that the mounting of an installed system takes.
#include "expect.h"
#include "scratch_file.h"

#include "host/vfstab.h"
#include "td_mount.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Upper bound on the entries read, 65536, so that a reader which stops advancing through the file
// ends in a failed expectation and not in an endless loop.
constexpr int entry_limit = 1 << 16;

// A null field passes; a field that is present must hold at least one character and stay shorter
// than VFS_LINE_MAX.
bool filled(const char* field)
{
    return field == nullptr || (field[0] != '\0' && std::strlen(field) < VFS_LINE_MAX);
}

void read_entries(std::FILE* file)
{
    vfstab entry{};
    for (int count = 0; count < entry_limit; ++count) {
        const int result = getvfsent(file, &entry);
        if (result == -1)
            return;
        FUZZ_EXPECT(result >= 0 && result <= VFS_TOOFEW);
        // The fields are examined just for a result of 0. Positive results up to VFS_TOOFEW report
        // a malformed line, so nothing is expected of the entry then.
        if (result == 0)
            FUZZ_EXPECT(filled(entry.vfs_special) && filled(entry.vfs_fsckdev) &&
                        filled(entry.vfs_mountp) && filled(entry.vfs_fstype) &&
                        filled(entry.vfs_fsckpass) && filled(entry.vfs_automnt) &&
                        filled(entry.vfs_mntopts));
    }
    // A string literal is a non-null pointer, so its negation is false and reaching this line
    // fails with the text as the message.
    FUZZ_EXPECT(!"the table never ends");
}

void search(std::FILE* file)
{
    vfstab entry{};
    // The searches start at the stream's current position, and read_entries has left it at the
    // end.
    std::rewind(file);
    if (getvfsfile(file, &entry, "/var") == 0)
        FUZZ_EXPECT(entry.vfs_mountp != nullptr && std::strcmp(entry.vfs_mountp, "/var") == 0);
    std::rewind(file);
    getvfsspec(file, &entry, "/dev/dsk/c0t0d0s0");
    std::rewind(file);
    // The null members of the pattern match anything, so the file system type alone decides.
    vfstab pattern{};
    pattern.vfs_fstype = const_cast<char*>("swap");
    if (getvfsany(file, &entry, &pattern) == 0)
        FUZZ_EXPECT(entry.vfs_fstype != nullptr && std::strcmp(entry.vfs_fstype, "swap") == 0);
}

bool is_word(const std::string& field)
{
    return !field.empty() && field.find_first_of(" \t\n\v\f\r") == std::string::npos;
}

void split_lines(const std::uint8_t* data, std::size_t size)
{
    // The explicit size keeps zero bytes in the text, where a plain C string would end at the
    // first.
    std::istringstream in({reinterpret_cast<const char*>(data), size});
    for (std::string line; std::getline(in, line);) {
        const auto fields = velmora::scout::parse_vfstab_line(line);
        if (fields)
            FUZZ_EXPECT(is_word(fields->device) && is_word(fields->check_device) &&
                        is_word(fields->mount_point) && is_word(fields->fstype) &&
                        is_word(fields->pass) && is_word(fields->at_boot) &&
                        is_word(fields->options));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = velmora::fuzz::stream_of({data, size});
    if (file == nullptr)
        return 0;
    read_entries(file);
    search(file);
    std::fclose(file);
    split_lines(data, size);
    return 0;
}
