// The single-instance check: does another process run under our program name?
#include "om_misc.h"

#include "host/procfs.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

namespace velmora::maestral {
namespace {

constexpr const char* proc_root = "/proc";

// What the check compares. pr_fname holds up to PRFNSZ characters, and the extra byte lets the
// name be printed with "%s" even when it fills the field.
struct Process {
    pid_t pid;
    std::array<char, PRFNSZ + 1> name; // ended by a zero here
};

struct DirCloser {
    void operator()(DIR* directory) const { closedir(directory); }
};

std::string psinfo_path(const char* entry)
{
    std::array<char, 4096> path{};
    std::snprintf(path.data(), path.size(), "%s/%s/psinfo", proc_root, entry);
    return path.data();
}

// Reads the record; nothing, with errno set, when the file cannot be opened or read whole.
std::optional<Process> read_record(const std::string& path, bool& opened)
{
    // Tells the caller which step failed: false means the file could not be opened, true with an
    // empty result means the read fell short.
    opened = false;
    const int fd = procfs_open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    opened = true;
    psinfo_t record{};
    const ssize_t got = read(fd, &record, sizeof record);
    // Saved because close may change errno.
    const int error = errno;
    close(fd);
    if (got != static_cast<ssize_t>(sizeof record)) {
        // A short read is no system error and leaves errno without a meaning, so EIO stands in for
        // it.
        errno = got < 0 ? error : EIO;
        return std::nullopt;
    }
    Process process{};
    process.pid = record.pr_pid;
    // Copies PRFNSZ bytes at most; the last byte keeps the zero from the initialization above.
    std::memcpy(process.name.data(), record.pr_fname, PRFNSZ);
    return process;
}

void unreadable(const std::string& path, int error)
{
    om_debug.print(LS_DBGLVL_WARN, "Failed to access process information %s\n%s\n", path.c_str(),
                   std::strerror(error));
}

bool same_program(const Process& one, const Process& other)
{
    // The names are compared only as far as the record holds them, so two programs whose names
    // agree in the first PRFNSZ characters count as the same.
    return std::strncmp(one.name.data(), other.name.data(), PRFNSZ) == 0;
}

om_process_status find_another(DIR* directory, const Process& self)
{
    while (const dirent* entry = readdir(directory)) {
        // Passes over "." and "..", which are no processes.
        if (entry->d_name[0] == '.')
            continue;
        const std::string path = psinfo_path(entry->d_name);
        bool opened = false;
        const auto other = read_record(path, opened);
        // A process may end between readdir and the open, so an entry that cannot be opened does
        // not stop the search.
        if (!opened)
            continue;
        if (!other) {
            unreadable(path, errno);
            return OM_PROCESS_SELF_UNREADABLE;
        }
        // The scan meets our own entry too, and its name matches, so the process id has to tell it
        // apart.
        if (!same_program(*other, self) || other->pid == getpid())
            continue;
        om_debug.print(LS_DBGLVL_WARN, "Program %s is already running at PID %d\n",
                       self.name.data(), other->pid);
        return OM_PROCESS_ANOTHER_RUNNING;
    }
    return OM_PROCESS_NONE_RUNNING;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" om_process_status om_process_running(void)
{
    // Our own record is read first, since its name is what the other entries are compared with.
    const std::string own = psinfo_path(std::to_string(getpid()).c_str());
    bool opened = false;
    const auto self = read_record(own, opened);
    if (!self) {
        unreadable(own, errno);
        om_debug.print(LS_DBGLVL_WARN, "Failed to access process information %s\n", own.c_str());
        return OM_PROCESS_SELF_UNREADABLE;
    }
    // The owner closes the directory whichever way find_another returns.
    const std::unique_ptr<DIR, DirCloser> directory{opendir(proc_root)};
    if (!directory) {
        om_debug.print(LS_DBGLVL_WARN, "Failed to open /proc directory %s\n%s\n", proc_root,
                       std::strerror(errno));
        return OM_PROCESS_LIST_UNREADABLE;
    }
    return find_another(directory.get(), *self);
}
