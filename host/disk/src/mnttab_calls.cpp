// The mount table calls over the kernel's table, each entry named as the host names it.
#include "host/mnttab.h"

#include "velmora/host/disks.h"

#include <array>
#include <cstring>
#include <string>

namespace {

using velmora::hostdisk::LineFault;

// What the fields of the last entry on this thread point into.
struct EntryText {
    std::array<std::string, 5> fields;
};
// The entry's pointers last until the next successful read on this thread, which overwrites these
// strings; a caller that needs a value for longer must copy it.
thread_local EntryText last_entry;

// Reads on past the rest of a line too long for an entry.
void skip_line(FILE* fp)
{
    int c = 0;
    while ((c = std::fgetc(fp)) != EOF && c != '\n') {
    }
}

char* field(std::string& text)
{
    return text.data();
}

int fill(const velmora::hostdisk::MountEntry& entry, struct mnttab* out)
{
    auto& f = last_entry.fields;
    // The strings are stored before any pointer is taken, as assignment may move their text.
    f = {entry.special, entry.mountp, entry.fstype, entry.options, entry.time};
    out->mnt_special = field(f[0]);
    out->mnt_mountp = field(f[1]);
    out->mnt_fstype = field(f[2]);
    out->mnt_mntopts = field(f[3]);
    out->mnt_time = field(f[4]);
    return 0;
}

bool matches(const char* wanted, const char* value)
{
    // A null pattern field matches everything.
    return wanted == nullptr || std::strcmp(wanted, value) == 0;
}

} // namespace

extern "C" int mnttab_getmntent(FILE* fp, struct mnttab* entry)
{
    if (fp == nullptr || entry == nullptr)
        return -1;
    // Room for MNT_LINE_MAX characters, the newline and the terminating zero. A full buffer with
    // no newline therefore means an overlong line.
    std::array<char, MNT_LINE_MAX + 2> line{};
    if (std::fgets(line.data(), line.size(), fp) == nullptr)
        return -1;
    const std::string_view text(line.data());
    if (!text.ends_with('\n') && text.size() > MNT_LINE_MAX) {
        // Without this the next call would read the tail of the long line as an entry.
        skip_line(fp);
        return MNT_TOOLONG;
    }
    LineFault fault{};
    auto parsed = velmora::hostdisk::parse_mount_line(text, fault);
    if (!parsed)
        return fault == LineFault::too_many ? MNT_TOOMANY : MNT_TOOFEW;
    return fill(velmora::hostdisk::host_entry(std::move(*parsed), velmora::hostdisk::machine()),
                entry);
}

extern "C" int getmntany(FILE* fp, struct mnttab* entry, const struct mnttab* pattern)
{
    int result = 0;
    // A line that cannot be parsed ends the search with its own code, as the end of the file does
    // with -1. After a mismatch, entry still holds the last line read.
    while ((result = mnttab_getmntent(fp, entry)) == 0) {
        if (pattern == nullptr || (matches(pattern->mnt_special, entry->mnt_special) &&
                                   matches(pattern->mnt_mountp, entry->mnt_mountp) &&
                                   matches(pattern->mnt_fstype, entry->mnt_fstype) &&
                                   matches(pattern->mnt_mntopts, entry->mnt_mntopts) &&
                                   matches(pattern->mnt_time, entry->mnt_time)))
            return 0;
    }
    return result;
}

extern "C" void resetmnttab(FILE* fp)
{
    // rewind also clears the end-of-file mark, so reading can start again.
    if (fp != nullptr)
        std::rewind(fp);
}
