#include "velmora/tmpfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// What fopen gives a new file; the umask decides the rest.
constexpr mode_t new_file_mode = 0666;

int open_flags(TmpMode mode)
{
    switch (mode) {
    case TmpMode::read:
        return O_RDONLY;
    case TmpMode::write:
        // Truncation waits until the file has passed the test.
        return O_WRONLY | O_CREAT;
    case TmpMode::append:
        return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

const char* stdio_mode(TmpMode mode)
{
    switch (mode) {
    case TmpMode::read:
        return "r";
    case TmpMode::write:
        return "w";
    case TmpMode::append:
        return "a";
    }
    return "r";
}

// A hard link would let a planted name reach a file of ours elsewhere.
bool is_ours(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

} // namespace

std::FILE* open_tmp_stream(const char* path, TmpMode mode)
{
    // Without O_NONBLOCK a fifo planted at the name would hang the open until somebody wrote.
    const int fd =
        open(path, open_flags(mode) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, new_file_mode);
    if (fd < 0)
        return nullptr;
    if (!is_ours(fd) || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        (mode == TmpMode::write && ftruncate(fd, 0) != 0)) {
        close(fd);
        errno = EPERM;
        return nullptr;
    }
    std::FILE* stream = fdopen(fd, stdio_mode(mode));
    if (stream == nullptr)
        close(fd);
    return stream;
}

UniqueFile open_tmp_file(const char* path, TmpMode mode)
{
    return UniqueFile{open_tmp_stream(path, mode)};
}

} // namespace velmora
