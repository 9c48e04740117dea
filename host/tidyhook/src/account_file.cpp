#include "account_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace velmora::tidyhook {
namespace {

constexpr std::size_t read_size = 64 << 10;
constexpr mode_t new_file_mode = 0600;

std::runtime_error failure(const std::string& what, const std::string& path)
{
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

std::string read_all(int fd, const std::string& path)
{
    std::string text;
    char chunk[read_size];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw failure("cannot read", path);
        if (got == 0)
            return text;
        text.append(chunk, static_cast<std::size_t>(got));
    }
}

void write_all(int fd, const std::string& text, const std::string& path)
{
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            throw failure("cannot write", path);
        done += static_cast<std::size_t>(put);
    }
}

} // namespace

EtcFolder::EtcFolder(const std::string& root) : path_{root + "/etc"}
{
    const int top = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        throw failure("cannot open", root);
    fd_ = openat(top, "etc", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    close(top);
    errno = error;
    if (fd_ < 0)
        throw failure("cannot open", path_);
}

EtcFolder::~EtcFolder()
{
    if (fd_ >= 0)
        close(fd_);
}

AccountFile::AccountFile(const EtcFolder& etc, const char* name) : etc_{etc}, name_{name}
{
    const std::string path = etc_.path() + "/" + name_;
    const int fd = openat(etc_.fd(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw failure("cannot open", path);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        errno = EINVAL;
        throw failure("not a regular file:", path);
    }
    mode_ = info.st_mode & 07777;
    uid_ = info.st_uid;
    gid_ = info.st_gid;
    std::string text;
    try {
        text = read_all(fd, path);
    } catch (...) {
        close(fd);
        throw;
    }
    close(fd);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            entries_.push_back(split_fields(text.substr(start, end - start)));
        start = end + 1;
    }
}

Fields* AccountFile::find(const std::string& name)
{
    for (auto& entry : entries_) {
        if (!entry.empty() && entry.front() == name)
            return &entry;
    }
    return nullptr;
}

void AccountFile::write() const
{
    std::string text;
    for (const auto& entry : entries_)
        text += join_fields(entry) + "\n";
    const std::string fresh = "." + name_ + ".tidyhook";
    const std::string path = etc_.path() + "/" + fresh;
    unlinkat(etc_.fd(), fresh.c_str(), 0); // left by an earlier run that was stopped
    const int fd = openat(etc_.fd(), fresh.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode);
    if (fd < 0)
        throw failure("cannot create", path);
    try {
        if (fchown(fd, uid_, gid_) != 0 || fchmod(fd, mode_) != 0)
            throw failure("cannot set the owner and mode of", path);
        write_all(fd, text, path);
        if (fsync(fd) != 0)
            throw failure("cannot write", path);
    } catch (...) {
        close(fd);
        unlinkat(etc_.fd(), fresh.c_str(), 0);
        throw;
    }
    if (close(fd) != 0 || renameat(etc_.fd(), fresh.c_str(), etc_.fd(), name_.c_str()) != 0) {
        const int error = errno;
        unlinkat(etc_.fd(), fresh.c_str(), 0);
        errno = error;
        throw failure("cannot replace", etc_.path() + "/" + name_);
    }
}

Fields split_fields(const std::string& line)
{
    Fields fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = line.find(':', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

std::string join_fields(const Fields& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i)
        line += (i ? ":" : "") + fields[i];
    return line;
}

} // namespace velmora::tidyhook
