// host_sysinfo and host_sysconf: the architecture from the kernel, the memory from the machine's
// description.
#include "host/systeminfo.h"
#include "velmora/machine.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr const char* machine_description = "/machine/machine.ini";
constexpr std::uint64_t mebibyte = 1 << 20;

// The host names the architecture of every x86 machine, 64-bit ones too, i386.
std::optional<std::string> architecture()
{
    utsname names{};
    if (uname(&names) != 0)
        return std::nullopt;
    const std::string machine = names.machine;
    if (machine == "x86_64" ||
        (machine.size() == 4 && machine[0] == 'i' && machine.ends_with("86")))
        return "i386";
    if (machine.starts_with("sparc"))
        return "sparc";
    return machine;
}

std::optional<std::uint64_t> memory_mib()
{
    std::ifstream file(machine_description);
    if (!file)
        return velmora::MachineConfig{}.memory_mib;
    std::ostringstream text;
    text << file.rdbuf();
    try {
        return velmora::parse_machine(text.str(), machine_description).memory_mib;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" long host_sysinfo(int command, char* buffer, long count)
{
    const auto answer = command == SI_ARCHITECTURE ? architecture() : std::nullopt;
    if (!answer || count < 0 || (count > 0 && !buffer)) {
        errno = EINVAL;
        return -1;
    }
    if (count > 0) {
        const std::size_t kept = std::min(answer->size(), static_cast<std::size_t>(count) - 1);
        std::memcpy(buffer, answer->data(), kept);
        buffer[kept] = '\0';
    }
    return static_cast<long>(answer->size() + 1);
}

extern "C" long host_sysconf(int name)
{
    if (name != _SC_PHYS_PAGES)
        return sysconf(name);
    const auto memory = memory_mib();
    const long page = sysconf(_SC_PAGESIZE);
    if (!memory || page <= 0) {
        errno = EINVAL;
        return -1;
    }
    return static_cast<long>(*memory * mebibyte / static_cast<std::uint64_t>(page));
}
