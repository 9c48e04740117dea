/*
 * Copies the log into a temporary file beside the target and renames it into place once it is
 * complete. A log that does not exist counts as success; other failures are reported through say
 * and answered with false.
 */
#include "install_log.h"

#include "say.h"
#include "unique_fd.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace velmora::sandbox {
namespace {

constexpr mode_t log_mode = 0644;

bool copy_all(int from, int to, off_t size)
{
    off_t offset = 0;
    while (offset < size) {
        // One call may send less than asked, and it moves offset on by what it sent. Zero means
        // that the file ended before the size first seen.
        if (sendfile(to, from, &offset, static_cast<std::size_t>(size - offset)) <= 0)
            return false;
    }
    return true;
}

} // namespace

bool copy_install_log(const char* log, const char* folder)
{
    const UniqueFd source(open(log, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!source && errno == ENOENT)
        return true;
    if (!source || fstat(source.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        say(std::string(log) + " is not a file that can be copied out");
        return false;
    }

    const std::string target = std::string(folder) + "/install_log";
    std::string temporary = target + ".XXXXXX";
    const UniqueFd copy(mkostemp(temporary.data(), O_CLOEXEC));
    // The order matters: the data is synced before the rename, so the final name is given only to
    // a full copy. mkostemp creates the file as 0600, hence the fchmod.
    const bool done = copy && copy_all(source.get(), copy.get(), info.st_size) &&
                      fchmod(copy.get(), log_mode) == 0 && fsync(copy.get()) == 0 &&
                      rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) {
        say(with_errno("cannot copy " + std::string(log) + " to " + target));
        unlink(temporary.c_str());
    }
    return done;
}

} // namespace velmora::sandbox
