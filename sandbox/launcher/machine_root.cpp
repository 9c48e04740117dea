/*
 * Turns the top level of a machine's root/ into a list sorted by name, with each entry classed by
 * its own type. One bad entry refuses the whole list. A regular file is opened here and its
 * descriptor travels in the entry, so the list has to live until bubblewrap takes over.
 */
#include "machine_root.h"

#include "refusal.h"
#include "say.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 6> usr_links = {"bin",   "sbin",  "lib",
                                                       "lib32", "lib64", "libx32"};
constexpr std::array<std::string_view, 5> made_by_sandbox = {"proc", "dev", "sys", "machine",
                                                             "devices"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void refuse_reserved(const fs::path& path, const std::string& name)
{
    if (listed(usr_links, name))
        throw Refusal(path.string() + ": /" + name + " is a link to /usr/" + name +
                      "; put its files in root/usr/" + name);
    if (listed(made_by_sandbox, name))
        throw Refusal(path.string() + ": the sandbox makes /" + name + " itself");
}

RootEntry entry_for(const fs::path& path)
{
    const auto name = path.filename().string();
    refuse_reserved(path, name);

    struct stat info {};
    // lstat does not follow links, so a link to a folder, or to nothing, is still classed as a
    // link.
    if (lstat(path.c_str(), &info) != 0)
        throw Refusal(with_errno(path.string()));
    if (S_ISDIR(info.st_mode))
        return {RootEntry::Kind::folder, name, path, {}, {}, 0};
    // The target is kept as written, not resolved here, so inside the sandbox it leads to the
    // sandbox's own files.
    if (S_ISLNK(info.st_mode))
        return {RootEntry::Kind::link, name, path, fs::read_symlink(path).string(), {}, 0};
    if (!S_ISREG(info.st_mode))
        throw Refusal(path.string() + ": root/ holds only folders, files and links");

    // Not close-on-exec: bubblewrap copies the file from this descriptor.
    UniqueFd content(open(path.c_str(), O_RDONLY | O_NOFOLLOW));
    if (!content)
        throw Refusal(with_errno(path.string()));
    // The mask drops the file type and keeps the permissions with setuid, setgid and sticky:
    // 0100644 becomes 0644.
    return {RootEntry::Kind::file, name, path, {}, std::move(content), info.st_mode & 07777};
}

} // namespace

std::vector<RootEntry> machine_root_entries(const fs::path& root)
{
    std::vector<RootEntry> entries;
    std::error_code error;
    // A root/ that is itself a link, even a dangling one, counts as present and is refused by the
    // next check.
    if (!fs::exists(fs::symlink_status(root, error)))
        return entries;
    if (!fs::is_directory(fs::symlink_status(root, error)))
        throw Refusal(root.string() + ": root/ is a folder of files for the live system");
    for (const auto& item : fs::directory_iterator(root))
        entries.push_back(entry_for(item.path()));
    // Directory iteration has no fixed order.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return entries;
}

} // namespace velmora::sandbox
