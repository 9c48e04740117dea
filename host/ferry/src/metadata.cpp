/*
 * Gives an entry that already exists on the target the owner, mode, extended attributes and times
 * of its source. set_metadata() runs these steps in turn, leaving out the owner or mode where
 * TargetFacts shows that creation already gave the right one. Each step works on the open
 * descriptor if the Side has one, and otherwise on its path. The threads of a copy share the
 * TargetFacts, so one of them can switch the attribute step off for all.
 */
#include "metadata.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

namespace velmora::ferry {
namespace {

constexpr mode_t permission_bits = 07777;
constexpr mode_t set_id_bits = 07000;
constexpr mode_t access_bits = 0777;

// Read from /proc because umask() can tell the mask only by changing it for the whole process,
// which would affect files that other threads are making. A value of 0022 is parsed as octal 022;
// without the line the answer is empty, and mode_matches() then holds for nothing.
std::optional<mode_t> current_umask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("Umask:"))
            return static_cast<mode_t>(std::stoul(line.substr(line.find(':') + 1), nullptr, 8));
    }
    return std::nullopt;
}

bool is_symlink(const Status& status)
{
    return S_ISLNK(status.mode);
}

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

std::optional<Failure> set_owner(const Side& to, const Status& status)
{
    // lchown changes a symbolic link itself, not the file it points to.
    const int done = to.fd >= 0 ? fchown(to.fd, status.uid, status.gid)
                                : lchown(to.path.c_str(), status.uid, status.gid);
    if (done != 0)
        return target_failure("set the owner of", to.path, errno);
    return std::nullopt;
}

// chmod follows symbolic links, so set_metadata() must not call this for one.
std::optional<Failure> set_mode(const Side& to, const Status& status)
{
    const mode_t mode = status.mode & permission_bits;
    const int done = to.fd >= 0 ? fchmod(to.fd, mode) : chmod(to.path.c_str(), mode);
    if (done != 0)
        return target_failure("set the mode of", to.path, errno);
    return std::nullopt;
}

// The names of the source's extended attributes, or an empty list where it has none.
std::optional<std::vector<char>> xattr_names(const Side& from, std::optional<Failure>& failure)
{
    // Asks for the size, then for the names, and starts again if the list outgrew the buffer in
    // between. An empty optional means no attributes or an error, and only `failure` tells which.
    for (;;) {
        const ssize_t size = from.fd >= 0 ? flistxattr(from.fd, nullptr, 0)
                                          : llistxattr(from.path.c_str(), nullptr, 0);
        if (size <= 0) {
            if (size < 0 && !unsupported(errno))
                failure = source_failure("list the extended attributes of", from.path, errno);
            return std::nullopt;
        }
        std::vector<char> names(static_cast<std::size_t>(size));
        const ssize_t got = from.fd >= 0
                                ? flistxattr(from.fd, names.data(), names.size())
                                : llistxattr(from.path.c_str(), names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            return names;
        }
        if (errno != ERANGE) { // ERANGE: one was added meanwhile
            failure = source_failure("list the extended attributes of", from.path, errno);
            return std::nullopt;
        }
    }
}

std::optional<std::vector<char>> xattr_value(const Side& from, const char* name,
                                             std::optional<Failure>& failure)
{
    for (;;) {
        const ssize_t size = from.fd >= 0 ? fgetxattr(from.fd, name, nullptr, 0)
                                          : lgetxattr(from.path.c_str(), name, nullptr, 0);
        if (size < 0) {
            if (errno != ENODATA) // ENODATA: removed meanwhile
                failure = source_failure("read the extended attributes of", from.path, errno);
            return std::nullopt;
        }
        std::vector<char> value(static_cast<std::size_t>(size));
        const ssize_t got = from.fd >= 0
                                ? fgetxattr(from.fd, name, value.data(), value.size())
                                : lgetxattr(from.path.c_str(), name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) {
            failure = source_failure("read the extended attributes of", from.path, errno);
            return std::nullopt;
        }
    }
}

std::optional<Failure> copy_xattrs(const Side& from, const Side& to, TargetFacts& target)
{
    std::optional<Failure> failure;
    const auto names = xattr_names(from, failure);
    if (!names)
        return failure;
    // The names lie end to end, each closed by a zero byte: after "user.a" at 0 the next starts at
    // 6 + 1 = 7. The flag is read again for each name, so the loop ends once any thread has found
    // that the target takes no attributes.
    for (std::size_t at = 0; at < names->size() && target.has_xattrs();) {
        const char* name = names->data() + at;
        at += std::char_traits<char>::length(name) + 1;
        const auto value = xattr_value(from, name, failure);
        if (failure)
            return failure;
        if (!value)
            continue;
        const int done = to.fd >= 0
                             ? fsetxattr(to.fd, name, value->data(), value->size(), 0)
                             : lsetxattr(to.path.c_str(), name, value->data(), value->size(), 0);
        if (done == 0)
            continue;
        // Not a failure: the flag goes off for the rest of the copy, and the entry stays without
        // the attributes.
        if (unsupported(errno))
            target.lacks_xattrs();
        else
            return target_failure("set the extended attributes of", to.path, errno);
    }
    return std::nullopt;
}

// Has to run after the contents are written, since a later write would move the modification time
// again.
std::optional<Failure> set_times(const Side& to, const Status& status)
{
    const timespec times[2] = {status.atime, status.mtime};
    const int done = to.fd >= 0 ? futimens(to.fd, times)
                                : utimensat(AT_FDCWD, to.path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    if (done != 0)
        return target_failure("set the times of", to.path, errno);
    return std::nullopt;
}

} // namespace

// The ids and the mask are read once, so the process must not change them while the copy runs.
TargetFacts::TargetFacts() : uid_{geteuid()}, gid_{getegid()}, umask_{current_umask()} {}

bool TargetFacts::owner_matches(const Status& status) const
{
    return status.uid == uid_ && status.gid == gid_;
}

bool TargetFacts::mode_matches(const Status& status) const
{
    // Without a known mask nothing can be foretold. Set-id bits are left out when an entry is
    // created, and folders are made with 0700 whatever their final mode, so both need a chmod.
    if (!umask_ || (status.mode & set_id_bits) != 0 || status.is_directory())
        return false;
    // The mask must take away none of the wanted bits: under 022, mode 0644 matches, but 0664
    // would lose 020 and needs a chmod.
    return (status.mode & access_bits & *umask_) == 0;
}

std::optional<Failure> set_metadata(const Side& from, const Side& to, const Status& status,
                                    TargetFacts& target)
{
    const bool chowned = !target.owner_matches(status);
    if (chowned) {
        if (auto failure = set_owner(to, status))
            return failure;
    }
    // A change of owner clears set-id bits, and mode_matches() never holds for a mode with them.
    if (!is_symlink(status) && !target.mode_matches(status)) {
        if (auto failure = set_mode(to, status))
            return failure;
    }
    if (target.has_xattrs()) {
        if (auto failure = copy_xattrs(from, to, target))
            return failure;
    }
    return set_times(to, status);
}

} // namespace velmora::ferry
