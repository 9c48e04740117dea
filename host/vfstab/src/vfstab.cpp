// The vfstab calls: one line of the table split into its seven fields, in a buffer of the
// calling thread.
#include "host/vfstab.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t fields = 7;

struct Line {
    // fgets stores at most one character less than the size it is given, so the extra place lets
    // VFS_LINE_MAX characters and the closing null fit.
    std::array<char, VFS_LINE_MAX + 1> text{};
};
thread_local Line line;

bool skipped(const char* text)
{
    // Leading blanks are passed over first, so an indented comment or a line of blanks is skipped
    // too; the null case is a last line without a newline.
    const auto* first = text + std::strspn(text, " \t");
    return *first == '#' || *first == '\n' || *first == '\0';
}

// The line's words, each ended in place; "-" is no value.
int split(char* text, vfstab* entry)
{
    std::array<char*, fields> words{};
    std::size_t count = 0;
    char* save = nullptr;
    // strtok_r takes a run of separators as one, so two tabs in a row do not make an empty field;
    // only "-" does.
    for (char* word = strtok_r(text, " \t\n", &save); word != nullptr;
         word = strtok_r(nullptr, " \t\n", &save)) {
        // Checked before the store, so an eighth word ends the split without writing past the
        // array. The entry is assigned only after exactly seven words.
        if (count == fields)
            return VFS_TOOMANY;
        words[count++] = std::strcmp(word, "-") == 0 ? nullptr : word;
    }
    if (count < fields)
        return VFS_TOOFEW;
    *entry = {words[0], words[1], words[2], words[3], words[4], words[5], words[6]};
    return 0;
}

bool equal(const char* wanted, const char* value)
{
    // A null in the pattern accepts anything, while a value that is wanted never equals an empty
    // field.
    return wanted == nullptr || (value != nullptr && std::strcmp(wanted, value) == 0);
}

bool matches(const vfstab& entry, const vfstab& pattern)
{
    return equal(pattern.vfs_special, entry.vfs_special) &&
           equal(pattern.vfs_fsckdev, entry.vfs_fsckdev) &&
           equal(pattern.vfs_mountp, entry.vfs_mountp) &&
           equal(pattern.vfs_fstype, entry.vfs_fstype) &&
           equal(pattern.vfs_fsckpass, entry.vfs_fsckpass) &&
           equal(pattern.vfs_automnt, entry.vfs_automnt) &&
           equal(pattern.vfs_mntopts, entry.vfs_mntopts);
}

} // namespace

extern "C" int getvfsent(FILE* fp, struct vfstab* entry)
{
    if (fp == nullptr || entry == nullptr)
        return -1;
    for (;;) {
        if (std::fgets(line.text.data(), static_cast<int>(line.text.size()), fp) == nullptr)
            return -1;
        const auto length = std::strlen(line.text.data());
        // The newline counts: 1023 characters and a newline fit, 1024 and a newline do not.
        if (length == VFS_LINE_MAX && line.text[length - 1] != '\n') {
            // The rest of the long line goes, so that the next call starts on a line of its own.
            int c = 0;
            while ((c = std::fgetc(fp)) != EOF && c != '\n') {
            }
            return VFS_TOOLONG;
        }
        if (!skipped(line.text.data()))
            return split(line.text.data(), entry);
    }
}

extern "C" int getvfsany(FILE* fp, struct vfstab* entry, const struct vfstab* pattern)
{
    if (pattern == nullptr)
        return getvfsent(fp, entry);
    for (;;) {
        const int result = getvfsent(fp, entry);
        // A broken line ends the search with its code, and a further call goes on after it. The
        // entry is compared only on 0, when it has been filled.
        if (result != 0 || matches(*entry, *pattern))
            return result;
    }
}

extern "C" int getvfsfile(FILE* fp, struct vfstab* entry, const char* file)
{
    // The other fields stay null and so match anything; a null file therefore gives the next
    // entry, whatever its mount point.
    vfstab pattern{};
    pattern.vfs_mountp = const_cast<char*>(file);
    return getvfsany(fp, entry, &pattern);
}

extern "C" int getvfsspec(FILE* fp, struct vfstab* entry, const char* special)
{
    vfstab pattern{};
    pattern.vfs_special = const_cast<char*>(special);
    return getvfsany(fp, entry, &pattern);
}
