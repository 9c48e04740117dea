#include "handover.h"

#include "layout.h"
#include "refusal.h"
#include "say.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <fstream>

namespace velmora::sandbox {

UniqueFd lock_machine(const std::filesystem::path& folder)
{
    const auto disks = folder / "disks";
    // Not close-on-exec: the lock has to outlive the launcher's own program.
    UniqueFd lock(open(disks.c_str(), O_RDONLY | O_DIRECTORY));
    if (!lock)
        throw Refusal(with_errno(disks.string()));
    if (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw Refusal(folder.string() + ": another sandbox is running on this machine");
        throw Refusal(with_errno("cannot lock " + disks.string()));
    }
    return lock;
}

UniqueFd make_lifeline()
{
    UniqueFd self(static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0)));
    // A pidfd is opened close-on-exec; this one has to pass through bubblewrap to the init.
    if (!self || fcntl(self.get(), F_SETFD, 0) != 0)
        throw Refusal(with_errno("cannot open a pidfd of the launcher"));
    return self;
}

int loop_part_shift()
{
    unsigned long max_part = 0;
    std::ifstream("/sys/module/loop/parameters/max_part") >> max_part;
    // As the loop driver counts it: the bits that hold the highest partition number.
    return max_part == 0 ? 0 : std::bit_width(max_part);
}

void become(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& word : arguments)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    say(with_errno("cannot run " + arguments[0]));
    _exit(setup_failed);
}

} // namespace velmora::sandbox
