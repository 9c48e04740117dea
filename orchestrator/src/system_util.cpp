// The host's architecture, and two file-name helpers that work inside a directory.
#include "om_misc.h"

#include "host/systeminfo.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::maestral {
namespace {

constexpr long arch_size = 256;
// Read once; the worker threads read it only after the caller's first use.
std::array<char, arch_size> arch{};

constexpr int max_suffix = 9;

// The working directory, to come back to.
std::optional<std::string> save_cwd()
{
    std::array<char, 1024> cwd{};
    if (!getcwd(cwd.data(), cwd.size())) {
        om_debug.print(LS_DBGLVL_WARN, "getcwd() failed with error %d\n", errno);
        return std::nullopt;
    }
    return std::string{cwd.data()};
}

bool change_to(const char* directory)
{
    if (chdir(directory) == 0)
        return true;
    om_debug.print(LS_DBGLVL_WARN, "chdir to %s failed with error %d\n", directory, errno);
    return false;
}

bool exists(const std::string& name)
{
    struct stat status {};
    return lstat(name.c_str(), &status) == 0;
}

std::optional<std::string> todays_name(const char* base_name)
{
    const std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        om_debug.print(LS_DBGLVL_WARN, "time() failed with error %d\n", errno);
        return std::nullopt;
    }
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 16> date{};
    std::strftime(date.data(), date.size(), "%Y_%m_%d", &local);
    return std::string{base_name} + "_" + date.data();
}

// The candidate, or the first of candidate_1 to candidate_9 that is free; the candidate itself
// when all are taken.
std::string free_name(const std::string& candidate)
{
    if (!exists(candidate))
        return candidate;
    for (int suffix = 1; suffix <= max_suffix; ++suffix) {
        std::string numbered = candidate + "_" + std::to_string(suffix);
        if (!exists(numbered))
            return numbered;
    }
    return candidate;
}

bool relink(const char* link_target, const char* link_name)
{
    if (exists(link_name))
        unlink(link_name);
    if (symlink(link_target, link_name) == 0)
        return true;
    om_debug.print(LS_DBGLVL_WARN, "Creating symlink of %s failed with error %d\n", link_target,
                   errno);
    return false;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

const char* get_system_arch(void)
{
    if (arch[0] == '\0') {
        const long needed = host_sysinfo(SI_ARCHITECTURE, arch.data(), arch_size);
        if (needed < 0 || needed > arch_size) {
            arch[0] = '\0';
            return nullptr;
        }
    }
    return arch.data();
}

bool is_system_sparc(void)
{
    const char* name = get_system_arch();
    return name && std::strcmp(name, "sparc") == 0;
}

bool is_system_x86(void)
{
    const char* name = get_system_arch();
    return name && std::strcmp(name, "i386") == 0;
}

char* create_dated_file(const char* directory, const char* base_name)
{
    if (!directory || !base_name)
        return nullptr;
    const auto cwd = save_cwd();
    if (!cwd || !change_to(directory))
        return nullptr;
    const auto candidate = todays_name(base_name);
    const std::string name = candidate ? free_name(*candidate) : std::string{};
    change_to(cwd->c_str());
    return candidate ? strdup(name.c_str()) : nullptr;
}

int remove_and_relink(const char* directory, const char* link_target, const char* link_name)
{
    if (!directory || !link_target || !link_name)
        return 0;
    const auto cwd = save_cwd();
    if (!cwd || !change_to(directory))
        return 0;
    const bool made = relink(link_target, link_name);
    change_to(cwd->c_str());
    return made ? 1 : 0;
}

} // extern "C"
