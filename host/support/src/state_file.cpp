#include "velmora/host/support/state_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmora::host {
namespace {

constexpr mode_t state_mode = 0600;
constexpr mode_t folder_mode = 0755;

[[noreturn]] void fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

StateFile::StateFile(const std::string& name)
{
    if (mkdir(state_folder, folder_mode) != 0 && errno != EEXIST)
        fail(state_folder);
    const std::string path = std::string(state_folder) + "/" + name;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, state_mode);
    if (fd_ < 0)
        fail(path);
    while (flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd_);
            fail(path);
        }
    }
}

StateFile::~StateFile()
{
    close(fd_);
}

std::vector<std::string> StateFile::lines() const
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    off_t at = 0;
    while ((got = pread(fd_, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        if (end > start)
            found.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return found;
}

void StateFile::replace(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    if (ftruncate(fd_, 0) != 0)
        fail("state file");
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put =
            pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            fail("state file");
        done += static_cast<std::size_t>(put);
    }
}

std::vector<std::string> fields(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        words.push_back(line.substr(start, end - start));
        if (end == std::string::npos)
            return words;
        start = end + 1;
    }
}

} // namespace velmora::host
