// The zones calls over the index of the system under the zone root. A scratch environment is a
// record under /run; a command inside it runs in a mount namespace of its own in which the zone's
// root is bound over the alternate root, so nothing it sees outlives it.
#include "zone_index.h"

#include "velmora/real_path.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <string>
#include <vector>

// One snapshot of the index: the root is copied in, so a later z_set_zone_root does not move a
// list already made. The two vectors run side by side, with scratch[i] belonging to zones[i], and
// must keep the same length.
struct zoneList {
    std::string root;
    std::vector<velmora::host::zones::Zone> zones;
    std::vector<std::string> scratch; // empty while not mounted
};

namespace {

using namespace velmora::host::zones;
using velmora::real_path;

struct Zones {
    std::string root; // "" is "/"
};
Zones state;

// The system's root with its links followed: the alternate root its zones are seen at.
std::optional<std::string> resolved_root(const std::string& root)
{
    return real_path(root.empty() ? "/" : root);
}

// The zone's root, which must lie below base, the system's root resolved, wherever its links lead.
std::optional<std::string> zone_root_of(const std::string& root, const std::string& base,
                                        const Zone& zone)
{
    // The link-free result is what counts, since a link inside the zone path could lead out of the
    // system.
    auto found = real_path(root + "/" + zone.path + "/root");
    if (!found)
        return std::nullopt;
    // The closing slash keeps a mere namesake out: with base /a the prefix is /a/, so
    // /ab/zones/web/root is refused, and so is /a itself. For base / another slash would give //,
    // which no resolved path begins with.
    const std::string prefix = base == "/" ? "/" : base + "/";
    if (!found->starts_with(prefix))
        return std::nullopt;
    return found;
}

bool valid(const zoneList* list, int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return list != nullptr && index >= 0 && static_cast<std::size_t>(index) < list->zones.size();
}

bool mount_zone(zoneList& list, std::size_t index)
{
    const auto& zone = list.zones[index];
    // This leans on the order of the enum: configured (0) and incomplete (1) are refused, while
    // installed (2) and everything above it may be mounted.
    if (zone.state < ZONE_STATE_INSTALLED)
        return false;
    const auto alternate = resolved_root(list.root);
    const auto zone_root = alternate ? zone_root_of(list.root, *alternate, zone) : std::nullopt;
    if (!zone_root)
        return false;
    const auto name = scratch_name(zone.name);
    // The record comes before the list entry. If writing it throws, the entry stays empty and the
    // list still shows the zone as not mounted.
    record_scratch({name, *zone_root, *alternate});
    list.scratch[index] = name;
    return true;
}

// Runs in the forked child and never returns. It leaves through _exit so that exit handlers and
// buffered output inherited from the parent do not run or appear twice.
[[noreturn]] void exec_inside(const Scratch& scratch, const char* path, char* const argv[],
                              const char* out, const char* err)
{
    // The order matters: first a mount namespace of the child's own, then private propagation
    // throughout it, and only then the bind. With propagation still shared, the bind would show up
    // in the host's namespace as well.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(scratch.zone_root.c_str(), scratch.alternate_root.c_str(), nullptr, MS_BIND | MS_REC,
              nullptr) != 0)
        _exit(126);
    // The files are opened after the bind, so with an alternate root such as /a, a path below /a
    // names a file in the zone's root.
    const int out_fd = open(out != nullptr ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = open(err != nullptr ? err : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0)
        _exit(126);
    execv(path, argv);
    _exit(127);
}

// Keeps C++ exceptions from crossing into C callers: one derived from std::exception becomes the
// failure value. Result is deduced from that value, so it also fixes the type that the call's
// answer is converted to.
template <typename Call, typename Result>
Result guarded(Call call, Result failure)
{
    try {
        return call();
    } catch (const std::exception&) {
        return failure;
    }
}

} // namespace

extern "C" int z_zones_are_implemented(void)
{
    return 1;
}

extern "C" void z_set_zone_root(const char* root)
{
    // The slash is stored as empty text because paths are built by appending to it: "" plus
    // /etc/zones/index stays clean. Null is tested first, as a std::string cannot be built from
    // it.
    state.root = root == nullptr || std::string(root) == "/" ? "" : root;
}

extern "C" int z_non_global_zones_exist(void)
{
    // The index is read again at each call, and a failure while reading counts as no zones.
    return guarded([] { return read_index(state.root).empty() ? 0 : 1; }, 0);
}

extern "C" zoneList_t* z_get_nonglobal_zone_list(void)
{
    return guarded(
        []() -> zoneList_t* {
            auto zones = read_index(state.root);
            if (zones.empty())
                return nullptr;
            // The caller owns the list and gives it back through z_free_zone_list.
            auto* list = new zoneList{state.root, std::move(zones), {}};
            // One empty entry per zone, so an index that valid() accepts for zones also fits
            // scratch.
            list->scratch.resize(list->zones.size());
            // A zone mounted by an earlier list is mounted on this one too.
            const auto alternate = resolved_root(state.root);
            for (std::size_t at = 0; at < list->zones.size(); ++at) {
                const auto name = scratch_name(list->zones[at].name);
                const auto scratch = find_scratch(name);
                // The name alone does not decide: a record of scratch-web mounted at /a leaves the
                // zone web of a list for /b unmounted.
                if (scratch && alternate && scratch->alternate_root == *alternate)
                    list->scratch[at] = name;
            }
            // The cast null below makes the guarded result a list pointer, where a bare nullptr
            // would have a type of its own.
            return list;
        },
        static_cast<zoneList_t*>(nullptr));
}

extern "C" void z_free_zone_list(zoneList_t* list)
{
    // The texts handed out by the two name getters point into the list and end with it. A null
    // list is fine here.
    delete list;
}

extern "C" const char* z_zlist_get_zonename(zoneList_t* list, int index)
{
    return valid(list, index) ? list->zones[static_cast<std::size_t>(index)].name.c_str() : nullptr;
}

extern "C" const char* z_zlist_get_scratch(zoneList_t* list, int index)
{
    if (!valid(list, index) || list->scratch[static_cast<std::size_t>(index)].empty())
        return nullptr;
    return list->scratch[static_cast<std::size_t>(index)].c_str();
}

extern "C" zone_state_t z_zlist_get_current_state(zoneList_t* list, int index)
{
    if (!valid(list, index))
        return ZONE_STATE_CONFIGURED;
    const auto at = static_cast<std::size_t>(index);
    // The index never learns of a mount, so a scratch name overrides the state read from it. Once
    // the name is cleared, the state from the index shows again.
    return list->scratch[at].empty() ? list->zones[at].state : ZONE_STATE_MOUNTED;
}

extern "C" int z_zlist_change_zone_state(zoneList_t* list, int index, zone_state_t wanted)
{
    if (!valid(list, index))
        return 0;
    const auto at = static_cast<std::size_t>(index);
    return guarded(
        [&] {
            if (wanted == ZONE_STATE_MOUNTED)
                return mount_zone(*list, at) ? 1 : 0;
            if (wanted != ZONE_STATE_INSTALLED)
                return 0;
            // The record is removed whatever the list believes, so a zone that was not mounted
            // also answers 1.
            remove_scratch(scratch_name(list->zones[at].name));
            list->scratch[at].clear();
            return 1;
        },
        0);
}

extern "C" int z_zone_exec(const char* zone, const char* path, char* const argv[],
                           const char* stdout_path, const char* stderr_path)
{
    if (zone == nullptr || path == nullptr || argv == nullptr)
        return -1;
    // The text looked up is the scratch name, such as scratch-web, not the zone's own. A lookup
    // that throws ends like an unknown name, with -1.
    const auto scratch = guarded([&] { return find_scratch(zone); }, std::optional<Scratch>{});
    if (!scratch)
        return -1;
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        exec_inside(*scratch, path, argv, stdout_path, stderr_path);
    int status = 0;
    // A child ended by a signal has no exit status, and so answers -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

extern "C" int UmountAllZones(const char* root)
{
    const auto alternate = resolved_root(root == nullptr ? "" : root);
    // A root that does not resolve has nothing to unmount, which counts as success.
    if (!alternate)
        return 0;
    return guarded(
        [&] {
            // Dropping the records is the whole unmount, because the bind mounts existed only in
            // the namespaces of the commands.
            remove_scratches_below(*alternate);
            return 0;
        },
        -1);
}
