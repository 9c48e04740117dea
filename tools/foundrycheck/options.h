// What the command line asks for.
#pragma once

#include <optional>

namespace foundrycheck {

enum Status { finished = 0, failed = 1, no_list = 255 };

struct Options {
    const char* boot_archive = nullptr;
    bool dry_run = true;
    const char* disk = nullptr;
    const char* file = nullptr;
    long long bytes_per_inode = 0;
    const char* mount_point = nullptr;
    const char* name = nullptr;
    const char* pool = nullptr;
    bool release = false;
    long long ramdisk_size = 0;
    bool swap = false;
    std::optional<char> type;
    long long volume_type = 0;
    bool whole_disk = false;
    long long volume_size = 2048;
};

} // namespace foundrycheck
