#include "entries.h"

#include "data_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

namespace velmora::ferry {
namespace {

constexpr mode_t access_bits = 0777;
constexpr mode_t folder_while_copying = 0700;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_{fd} {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes it, answering close's own result: a target may report a write error only here.
    int close() { return ::close(std::exchange(fd_, -1)); }

private:
    int fd_;
};

std::string source_of(const CopyJob& job, const Place& place, const Entry& entry)
{
    return job.plan.source_path(join(place.folder.path, entry.name));
}

std::string target_of(const CopyJob& job, const Place& place, const Entry& entry)
{
    return job.plan.target_path(join(place.folder.path, entry.name));
}

// Runs a call that makes an entry on the target; where a name is in the way (a copy over an
// earlier one), it is removed and the call made again.
template <typename Make>
int make_over(const Place& place, const Entry& entry, Make make)
{
    int result = make();
    if (result < 0 && errno == EEXIST && unlinkat(place.target_folder, entry.name.c_str(), 0) == 0)
        result = make();
    return result;
}

int open_source(const Place& place, const Entry& entry)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    // O_NOATIME keeps the live system's access times, but only the owner or root may ask.
    const int fd = openat(place.source_folder, entry.name.c_str(), flags | O_NOATIME);
    return fd >= 0 || errno != EPERM ? fd : openat(place.source_folder, entry.name.c_str(), flags);
}

std::optional<Failure> copy_regular(CopyJob& job, const Place& place, const Entry& entry)
{
    const std::string source = source_of(job, place, entry);
    const std::string target = target_of(job, place, entry);
    const FileDescriptor from(open_source(place, entry));
    if (from.get() < 0)
        return source_failure("open", source, errno);
    FileDescriptor to(make_over(place, entry, [&] {
        return openat(place.target_folder, entry.name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      entry.status.mode & access_bits);
    }));
    if (to.get() < 0)
        return target_failure("create", target, errno);
    if (auto failure =
            copy_data({from.get(), to.get(), source, target}, entry.status, job.progress))
        return failure;
    if (auto failure =
            set_metadata({from.get(), source}, {to.get(), target}, entry.status, job.target))
        return failure;
    if (to.close() != 0)
        return target_failure("write", target, errno);
    return std::nullopt;
}

std::optional<Failure> copy_symlink(CopyJob& job, const Place& place, const Entry& entry)
{
    const std::string source = source_of(job, place, entry);
    const std::string target = target_of(job, place, entry);
    // Some file systems give a link's length as 0; one byte more shows whether it all fitted.
    std::vector<char> text(std::max<std::size_t>(entry.status.size, PATH_MAX) + 1);
    const ssize_t length =
        readlinkat(place.source_folder, entry.name.c_str(), text.data(), text.size());
    if (length < 0)
        return source_failure("read the link", source, errno);
    if (static_cast<std::size_t>(length) == text.size())
        return source_failure("read the link", source, ENAMETOOLONG);
    text[static_cast<std::size_t>(length)] = '\0';
    if (make_over(place, entry, [&] {
            return symlinkat(text.data(), place.target_folder, entry.name.c_str());
        }) != 0)
        return target_failure("create", target, errno);
    return set_metadata({-1, source}, {-1, target}, entry.status, job.target);
}

// Device nodes, fifos and sockets, and the empty file at the place of a file that another mount
// covers.
std::optional<Failure> make_node(CopyJob& job, const Place& place, const Entry& entry)
{
    const std::string source = source_of(job, place, entry);
    const std::string target = target_of(job, place, entry);
    const bool stand_in = entry.role == Role::mount_point;
    const mode_t kind = stand_in ? S_IFREG : (entry.status.mode & S_IFMT);
    if (make_over(place, entry, [&] {
            return mknodat(place.target_folder, entry.name.c_str(),
                           kind | (entry.status.mode & access_bits), entry.status.rdev);
        }) != 0)
        return target_failure("create", target, errno);
    // A file that another mount covers shows that mount's attributes, not its own.
    Status status = entry.status;
    if (stand_in)
        status.mode = S_IFREG | (status.mode & access_bits);
    return set_metadata({-1, source}, {-1, target}, status, job.target);
}

} // namespace

std::optional<Failure> copy_entry(CopyJob& job, const Place& place, const Entry& entry)
{
    if (entry.role == Role::link)
        return std::nullopt;
    if (entry.role == Role::copy && entry.status.is_regular())
        return copy_regular(job, place, entry);
    if (entry.role == Role::copy && S_ISLNK(entry.status.mode))
        return copy_symlink(job, place, entry);
    return make_node(job, place, entry);
}

std::optional<Failure> make_folder(CopyJob& job, const Place& place, const Entry& entry)
{
    if (mkdirat(place.target_folder, entry.name.c_str(), folder_while_copying) == 0)
        return std::nullopt;
    const int error = errno;
    struct stat there {};
    if (error == EEXIST &&
        fstatat(place.target_folder, entry.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISDIR(there.st_mode))
        return std::nullopt; // a copy into a folder that holds it already, or a mount there
    return target_failure("create", target_of(job, place, entry), error);
}

std::optional<Failure> finish_folder(CopyJob& job, const std::string& relative,
                                     const Status& status)
{
    return set_metadata({-1, job.plan.source_path(relative)}, {-1, job.plan.target_path(relative)},
                        status, job.target);
}

std::optional<Failure> make_hard_link(CopyJob& job, const HardLink& link)
{
    const std::string first = job.plan.target_path(link.first);
    const std::string other = job.plan.target_path(link.other);
    int made = linkat(AT_FDCWD, first.c_str(), AT_FDCWD, other.c_str(), 0);
    if (made != 0 && errno == EEXIST && unlink(other.c_str()) == 0)
        made = linkat(AT_FDCWD, first.c_str(), AT_FDCWD, other.c_str(), 0);
    if (made != 0)
        return target_failure("link", other, errno);
    return std::nullopt;
}

} // namespace velmora::ferry
