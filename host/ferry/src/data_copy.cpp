#include "data_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace velmora::ferry {
namespace {

constexpr std::size_t buffer_size = 256 << 10;
constexpr std::uint64_t block = 512;

char* buffer()
{
    thread_local const std::unique_ptr<char[]> own(new char[buffer_size]);
    return own.get();
}

bool has_holes(const Status& status)
{
    return status.blocks * block < status.size;
}

// Copies [start, end) to the same offsets, or from start to the end of the source when end is
// empty. Answers where it stopped.
std::optional<Failure> copy_range(const DataCopy& files, off_t start, std::optional<off_t> end,
                                  Progress& progress, off_t& reached)
{
    char* data = buffer();
    off_t at = start;
    while (!end || at < *end) {
        const std::size_t want = end ? std::min<std::size_t>(buffer_size, *end - at) : buffer_size;
        const ssize_t got = pread(files.from, data, want, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return source_failure("read", files.source, errno);
        if (got == 0)
            break; // the file got shorter meanwhile
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = pwrite(files.to, data + written, got - written, at + written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return target_failure("write", files.target, errno);
            written += put;
        }
        at += got;
        progress.add(static_cast<std::uint64_t>(got));
    }
    reached = at;
    return std::nullopt;
}

// Only the extents that hold data, found with SEEK_DATA and SEEK_HOLE; the target gets the
// file's full length at the end, which leaves a hole at its end too.
std::optional<Failure> copy_extents(const DataCopy& files, const Status& status, Progress& progress,
                                    bool& done)
{
    const off_t size = static_cast<off_t>(status.size);
    off_t at = 0;
    while (at < size) {
        const off_t data = lseek(files.from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;
        if (data < 0 && at == 0 && errno == EINVAL)
            return std::nullopt; // the source cannot tell its holes: copied whole instead
        if (data < 0)
            return source_failure("read", files.source, errno);
        const off_t hole = lseek(files.from, data, SEEK_HOLE);
        if (hole < 0)
            return source_failure("read", files.source, errno);
        if (auto failure = copy_range(files, data, hole, progress, at))
            return failure;
        at = std::max(at, hole);
    }
    done = true;
    if (ftruncate(files.to, size) != 0)
        return target_failure("set the length of", files.target, errno);
    return std::nullopt;
}

} // namespace

std::optional<Failure> copy_data(const DataCopy& files, const Status& status, Progress& progress)
{
    if (has_holes(status)) {
        bool done = false;
        auto failure = copy_extents(files, status, progress, done);
        if (failure || done)
            return failure;
    }
    off_t reached = 0;
    return copy_range(files, 0, std::nullopt, progress, reached);
}

std::uint64_t data_bytes(const Status& status)
{
    return has_holes(status) ? status.blocks * block : status.size;
}

} // namespace velmora::ferry
