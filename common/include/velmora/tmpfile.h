// Files that root opens at fixed names in /tmp, where any user can plant a name first.
#pragma once

#include <cstdio>
#include <memory>

namespace velmora {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// How a fixed name is opened: as std::fopen would with "r", "w" or "a".
enum class TmpMode { read, write, append };

// Opens a file at a fixed name in /tmp without ever following a link, and only when it is a
// regular file of the effective user with no other name; write and append create it as fopen
// would when it is missing. Otherwise null, with errno set; a file that fails the test is left
// as it was, so that another user's file is never truncated.
UniqueFile open_tmp_file(const char* path, TmpMode mode);

// The same, for a caller that keeps a plain FILE* for the life of the process.
std::FILE* open_tmp_stream(const char* path, TmpMode mode);

} // namespace velmora
