// What a copy will make: the source's folders with the entries found in each, as they were when
// the source was read. A plan for 100,000 files takes some 15 MiB.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::ferry {

// What a copy keeps of an entry's status.
struct Status {
    std::uint32_t mode = 0;
    std::uint32_t uid = 0;
    std::uint32_t gid = 0;
    std::uint32_t links = 1;
    std::uint64_t size = 0;
    std::uint64_t blocks = 0; // of 512 bytes
    std::uint64_t device = 0; // the file system it lies on
    std::uint64_t inode = 0;
    std::uint64_t rdev = 0; // of a device node
    timespec atime{};
    timespec mtime{};

    static Status of(const struct stat& info);
    bool is_directory() const { return S_ISDIR(mode); }
    bool is_regular() const { return S_ISREG(mode); }
    // A second name of a file that has several: made as a hard link once the first is copied.
    bool may_be_linked() const { return links > 1 && !is_directory(); }
};

enum class Role {
    copy,        // made on the target as the source has it
    mount_point, // only an empty folder or file where the source has another mount
    link,        // a further name of a file copied under another name
};

struct Entry {
    std::string name;
    Status status;
    Role role = Role::copy;
    std::uint32_t folder = 0; // for a folder: its index in the plan
};

struct Folder {
    std::string path; // relative to the source root; empty for the root itself
    Status status;
    std::vector<Entry> entries;
};

// A further name of a file, and the name that the file is copied under.
struct HardLink {
    std::string first; // relative to the roots
    std::string other;
};

struct Plan {
    std::string source; // absolute roots, without a trailing slash but for "/"
    std::string target;
    std::vector<std::unique_ptr<Folder>> folders; // the root first; a folder before its own
    std::vector<HardLink> links;
    std::uint64_t bytes = 0; // file data to copy

    // Adds a folder from any thread of the scan, answering its index.
    std::uint32_t add_folder(std::unique_ptr<Folder> folder);
    Folder& folder(std::uint32_t index);

    // The absolute path of a relative one under the source or the target.
    std::string source_path(const std::string& relative) const;
    std::string target_path(const std::string& relative) const;

private:
    std::mutex mutex_;
};

// "folder/name", or just the name in the root.
std::string join(const std::string& folder, const std::string& name);

} // namespace velmora::ferry
