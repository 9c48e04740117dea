// procfs_open: psinfo records composed from Linux's /proc.
#include "host/procfs.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

static_assert(sizeof(psinfo_t) == PSINFO_SIZE, "the record keeps the host's size");

namespace {

constexpr std::string_view proc_prefix = "/proc/";
constexpr std::string_view record_name = "/psinfo";
constexpr long kibibyte = 1024;

std::string read_file(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// "/proc/123/psinfo" gives "/proc/123".
std::optional<std::string> process_folder(std::string_view path)
{
    if (!path.starts_with(proc_prefix) || !path.ends_with(record_name))
        return std::nullopt;
    const auto entry =
        path.substr(proc_prefix.size(), path.size() - proc_prefix.size() - record_name.size());
    if (entry.empty() || entry.find('/') != std::string_view::npos || entry == "." || entry == "..")
        return std::nullopt;
    return std::string(path.substr(0, path.size() - record_name.size()));
}

// The words of /proc/PID/stat after the program name, which stands in parentheses and may hold
// blanks and parentheses itself.
std::vector<std::string> stat_fields(const std::string& text, std::string& name)
{
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    std::vector<std::string> fields;
    if (open == std::string::npos || close == std::string::npos || close < open)
        return fields;
    name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 1));
    for (std::string word; rest >> word;)
        fields.push_back(word);
    return fields;
}

long field(const std::vector<std::string>& fields, std::size_t number)
{
    // Numbered as proc(5) numbers them: the state, after the name, is field 3.
    constexpr std::size_t first_after_name = 3;
    const std::size_t at = number - first_after_name;
    return at < fields.size() ? std::stol(fields[at]) : 0;
}

void ids(const std::string& status, const char* label, unsigned& real, unsigned& effective)
{
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(label)) {
            std::istringstream values(line.substr(std::strlen(label)));
            values >> real >> effective;
        }
    }
}

// Linux keeps 15 characters of the name; the program file's own name gives the 16th.
void program_name(const std::string& folder, const std::string& kept, psinfo_t& record)
{
    std::string name = kept;
    std::error_code error;
    const auto file = std::filesystem::read_symlink(folder + "/exe", error).filename().string();
    if (!error && kept.size() == PRFNSZ - 1 && file.starts_with(kept))
        name = file;
    std::memcpy(record.pr_fname, name.data(), std::min<std::size_t>(name.size(), PRFNSZ));
}

void command_line(const std::string& folder, psinfo_t& record)
{
    std::string words = read_file(folder + "/cmdline");
    record.pr_argc = static_cast<int32_t>(std::count(words.begin(), words.end(), '\0'));
    std::replace(words.begin(), words.end(), '\0', ' ');
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    std::memcpy(record.pr_psargs, words.data(), std::min<std::size_t>(words.size(), PRARGSZ - 1));
}

timespec start_time(const std::vector<std::string>& fields)
{
    constexpr std::size_t start_field = 22;
    long booted = 0;
    std::istringstream lines(read_file("/proc/stat"));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("btime "))
            booted = std::stol(line.substr(std::strlen("btime ")));
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    const long since_boot = field(fields, start_field);
    timespec start{};
    if (ticks > 0) {
        start.tv_sec = booted + since_boot / ticks;
        start.tv_nsec = (since_boot % ticks) * (1000000000L / ticks);
    }
    return start;
}

std::optional<psinfo_t> compose(const std::string& folder)
{
    constexpr std::size_t parent = 4, group = 5, session = 6, threads = 20, size = 23,
                          resident = 24;
    const std::string stat = read_file(folder + "/stat");
    std::string name;
    const auto fields = stat_fields(stat, name);
    if (fields.empty())
        return std::nullopt;
    psinfo_t record{};
    record.pr_pid = static_cast<pid_t>(std::stol(stat));
    record.pr_ppid = static_cast<pid_t>(field(fields, parent));
    record.pr_pgid = static_cast<pid_t>(field(fields, group));
    record.pr_sid = static_cast<pid_t>(field(fields, session));
    record.pr_nlwp = static_cast<int32_t>(field(fields, threads));
    record.pr_size = static_cast<uint64_t>(field(fields, size)) / kibibyte;
    record.pr_rssize =
        static_cast<uint64_t>(field(fields, resident)) * sysconf(_SC_PAGESIZE) / kibibyte;
    record.pr_start = start_time(fields);
    const std::string status = read_file(folder + "/status");
    ids(status, "Uid:", record.pr_uid, record.pr_euid);
    ids(status, "Gid:", record.pr_gid, record.pr_egid);
    program_name(folder, name, record);
    command_line(folder, record);
    return record;
}

int record_descriptor(const psinfo_t& record)
{
    const int fd = memfd_create("psinfo", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (pwrite(fd, &record, sizeof record, 0) != static_cast<ssize_t>(sizeof record)) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace

extern "C" int procfs_open(const char* path, int flags)
{
    const auto folder = path ? process_folder(path) : std::nullopt;
    if (!folder)
        return open(path, flags);
    if ((flags & O_ACCMODE) != O_RDONLY) {
        errno = EACCES;
        return -1;
    }
    // A process that ends meanwhile, or an entry that is no process, has no record.
    if (access((*folder + "/stat").c_str(), R_OK) != 0)
        return -1;
    try {
        const auto record = compose(*folder);
        if (!record) {
            errno = ENOENT;
            return -1;
        }
        return record_descriptor(*record);
    } catch (const std::exception&) {
        errno = ENOENT;
        return -1;
    }
}
