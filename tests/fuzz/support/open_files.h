// The process's open descriptors: a reader that returns must not leave one open behind it.
#pragma once

#include <filesystem>

namespace velmora::fuzz {

inline int open_descriptors()
{
    int count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator{}; it.increment(error))
        ++count;
    return count;
}

} // namespace velmora::fuzz
