// The boot-environment module: a new boot environment in an existing pool, mounted with the file
// systems that boot environments share.
#include "ti_api.h"

#include "module.h"

#include "velmora/attrs.h"
#include "velmora/debug.h"

#include "host/bootenv.h"
#include "ls_api.h"

#include <string>
#include <vector>

namespace {

using velmora::AttrList;
using velmora::AttrView;
using velmora::Command;

// These leave the module as plain ints through ibem_create_be, so the numbers are part of its
// interface.
enum ibem_errno {
    IBEM_E_SUCCESS = 0,
    IBEM_E_ATTR_INVALID = 1,
    IBEM_E_RPOOL_NOT_EXIST = 2,
    IBEM_E_BE_CREATE_FAILED = 3,
    IBEM_E_BE_MOUNT_FAILED = 4,
};

// The module's state for the whole process. The voice is built from debug, and members are
// initialised in the order they are declared, so debug has to stay in front of it.
struct BeModule {
    velmora::DebugWriter debug{"TIBEM", 1023};
    velmora::RunnerVoice voice{debug, "bem cmd: %s\n", " stderr:%s",
                               "ibem_system: Couldn't redirect stderr\n"};
    bool dry_run = false; // ibem_dryrun_mode_fl
};

BeModule ibem;

int ibem_system(const Command& command)
{
    // Callers learn only 0 or -1, not the command's own exit status. In dry run the answer is 0,
    // so a sequence of commands carries on as if each had worked.
    return velmora::foundry::module_system(command, ibem.voice, ibem.dry_run);
}

// Holds copies of the texts, so nothing in it depends on the caller's list once it has been read.
struct BeRequest {
    std::string name;
    std::string pool;
    std::vector<std::string> fs_names;
    std::vector<std::string> shared_names;
};

// An empty optional means the lookup failed, which the caller reports; it is not the same as an
// empty vector.
std::optional<std::vector<std::string>> names_of(const AttrView& view, const char* key)
{
    const auto names = view.string_array(key);
    if (!names)
        return std::nullopt;
    return std::vector<std::string>{names->begin(), names->end()};
}

// The title is itself the format string, so it must hold exactly one %d, which takes the count.
void list_names(const char* title, const std::vector<std::string>& names)
{
    ibem.debug.print(LS_DBGLVL_INFO, title, static_cast<int>(names.size()));
    for (const auto& name : names)
        ibem.debug.print(LS_DBGLVL_INFO, " %s\n", name.c_str());
}

// Stops at the first missing attribute, so the debug log names one key even if several are absent.
// The mount point is not read here because it may be left out; mount_be looks for it.
std::optional<BeRequest> read_request(nvlist_t* attrs)
{
    const AttrView view{attrs};
    const auto name = view.string(TI_ATTR_BE_NAME);
    if (!name) {
        ibem.debug.print(LS_DBGLVL_ERR,
                         "Can't create BE, TI_ATTR_BE_NAME is required but not defined\n");
        return std::nullopt;
    }
    const auto pool = view.string(TI_ATTR_BE_RPOOL_NAME);
    if (!pool) {
        ibem.debug.print(LS_DBGLVL_ERR,
                         "Can't create BE, TI_ATTR_BE_RPOOL_NAME is required but not defined\n");
        return std::nullopt;
    }
    auto fs_names = names_of(view, TI_ATTR_BE_FS_NAMES);
    if (!fs_names) {
        ibem.debug.print(LS_DBGLVL_ERR,
                         "Can't create BE, TI_ATTR_BE_FS_NAMES is required but not defined\n");
        return std::nullopt;
    }
    list_names("%d filesystems will be created\n", *fs_names);
    auto shared = names_of(view, TI_ATTR_BE_SHARED_FS_NAMES);
    if (!shared) {
        ibem.debug.print(
            LS_DBGLVL_ERR,
            "Can't create BE, TI_ATTR_BE_SHARED_FS_NAMES is required but not defined\n");
        return std::nullopt;
    }
    list_names("%d shared filesystems will be created\n", *shared);
    return BeRequest{std::string{*name}, std::string{*pool}, std::move(*fs_names),
                     std::move(*shared)};
}

// The pointers borrow from the strings in names, which must stay alive and unchanged for as long
// as the result is used.
std::vector<const char*> pointers(const std::vector<std::string>& names)
{
    std::vector<const char*> words;
    words.reserve(names.size());
    for (const auto& name : names)
        words.push_back(name.c_str());
    return words;
}

// Hands the outcome back unchanged, so calls can be chained with && and the first failure both
// gets its message and stops the rest. The message goes through %s and is never taken as a format.
bool add_or_say(bool added, const char* failure)
{
    if (!added)
        ibem.debug.print(LS_DBGLVL_ERR, "%s", failure);
    return added;
}

// Translates the request into the attributes that be_init takes. Each array of names travels with
// its count, and both come from the same vector so that they agree.
std::optional<AttrList> creation_list(const BeRequest& request)
{
    auto list = AttrList::make();
    if (!list) {
        ibem.debug.print(LS_DBGLVL_ERR, "Couldn't create nvlist describing BE\n");
        return std::nullopt;
    }
    const auto fs = pointers(request.fs_names);
    const auto shared = pointers(request.shared_names);
    const bool built =
        add_or_say(list->add_string(BE_ATTR_NEW_BE_NAME, request.name.c_str()),
                   "Couldn't add BE_ATTR_NEW_BE_NAME attribute\n") &&
        add_or_say(list->add_string(BE_ATTR_NEW_BE_POOL, request.pool.c_str()),
                   "Couldn't add BE_ATTR_NEW_BE_POOL attribute\n") &&
        add_or_say(list->add_uint16(BE_ATTR_FS_NUM, static_cast<std::uint16_t>(fs.size())),
                   "Couldn't add BE_ATTR_BE_FS_NUM attribute\n") &&
        add_or_say(list->add_string_array(BE_ATTR_FS_NAMES, fs),
                   "Couldn't add BE_ATTR_BE_FS_NAMES attribute\n") &&
        add_or_say(
            list->add_uint16(BE_ATTR_SHARED_FS_NUM, static_cast<std::uint16_t>(shared.size())),
            "Couldn't add BE_ATTR_SHARED_FS_NUM attribute\n") &&
        add_or_say(list->add_string_array(BE_ATTR_SHARED_FS_NAMES, shared),
                   "Couldn't add BE_ATTR_SHARED_FS_NAMES attribute\n");
    // A half-built list is never handed on: it goes out of scope here, and the caller sees only an
    // empty optional.
    if (!built)
        return std::nullopt;
    return list;
}

// Here the boot environment just created is named under the key for an existing one, and the mount
// flags are set explicitly to 0.
std::optional<AttrList> mount_list(const BeRequest& request, const std::string& mountpoint)
{
    auto list = AttrList::make();
    if (!list) {
        ibem.debug.print(LS_DBGLVL_ERR, "Couldn't create nvlist for mounting BE\n");
        return std::nullopt;
    }
    const bool built = add_or_say(list->add_string(BE_ATTR_ORIG_BE_NAME, request.name.c_str()),
                                  "Couldn't add BE_ATTR_ORIG_BE_NAME attribute\n") &&
                       add_or_say(list->add_string(BE_ATTR_MOUNTPOINT, mountpoint.c_str()),
                                  "Couldn't add BE_ATTR_MOUNTPOINT attribute\n") &&
                       add_or_say(list->add_uint16(BE_ATTR_MOUNT_FLAGS, 0),
                                  "Couldn't set zfs shared fs mount flags\n");
    if (!built)
        return std::nullopt;
    return list;
}

// With pool rpool, shared name /export/home and mount point /a, the data set is rpool/export/home
// and it is mounted at /a/export/home. The parts are simply joined, so each shared name must bring
// its leading slash. The names are taken in list order, so /export belongs before /export/home.
int mount_shared(const BeRequest& request, const std::string& mountpoint)
{
    for (const auto& name : request.shared_names) {
        const std::string dataset = request.pool + name;
        // The property is set first because zfs mount takes the place from it. The first command
        // to fail ends the loop, and data sets mounted before it stay mounted.
        if (ibem_system(
                Command{"/usr/sbin/zfs set mountpoint=%s %s", mountpoint + name, dataset}) != 0 ||
            ibem_system(Command{"/usr/sbin/zfs mount %s", dataset}) != 0)
            return IBEM_E_BE_MOUNT_FAILED;
    }
    return IBEM_E_SUCCESS;
}

int mount_be(nvlist_t* attrs, const BeRequest& request)
{
    // Presence is tested apart from the value: no mount point is a normal request that ends in
    // success, while one that is there but cannot be read as a string is an error.
    if (nvlist_exists(attrs, TI_ATTR_BE_MOUNTPOINT) == B_FALSE) {
        ibem.debug.print(LS_DBGLVL_INFO,
                         "TI_ATTR_BE_MOUNTPOINT attribute not provided, BE won't be mounted\n");
        return IBEM_E_SUCCESS;
    }
    const auto given = AttrView{attrs}.string(TI_ATTR_BE_MOUNTPOINT);
    if (!given) {
        ibem.debug.print(LS_DBGLVL_ERR, "Failed to lookup TI_ATTR_BE_MOUNTPOINT attribute\n");
        return IBEM_E_BE_CREATE_FAILED;
    }
    const std::string mountpoint{*given};
    ibem.debug.print(LS_DBGLVL_INFO, "BE will be mounted on %s\n", mountpoint.c_str());
    auto list = mount_list(request, mountpoint);
    if (!list)
        return IBEM_E_ATTR_INVALID;
    if (const int result = be_mount(list->get()); result != 0) {
        ibem.debug.print(LS_DBGLVL_ERR, "be_mount() failed with error code %d\n", result);
        return IBEM_E_BE_MOUNT_FAILED;
    }
    // The shared file systems come last, since their mount points lie below the one that be_mount
    // has just filled.
    return mount_shared(request, mountpoint);
}

} // namespace

extern "C" {

// Works in four steps: read the request, check the pool, create the boot environment, mount it.
// Each failure returns at once with its own code and undoes nothing, so after a failed mount the
// new boot environment still exists. A null list stops the process instead of giving a code.
int ibem_create_be(nvlist_t* attrs)
{
    velmora::foundry::require(attrs != nullptr, "attrs != NULL");
    const auto request = read_request(attrs);
    if (!request)
        return IBEM_E_ATTR_INVALID;
    // Asking for the pool before be_init lets a missing pool be told apart (2) from a creation
    // that failed (3).
    if (ibem_system(Command{"/usr/sbin/zpool list %s", request->pool}) != 0) {
        ibem.debug.print(LS_DBGLVL_ERR, "root pool <%s> doesn't exist\n", request->pool.c_str());
        return IBEM_E_RPOOL_NOT_EXIST;
    }
    {
        // The list lives only in this block and is gone before mounting starts, which builds a
        // list of its own.
        auto list = creation_list(*request);
        if (!list)
            return IBEM_E_ATTR_INVALID;
        if (const int result = be_init(list->get()); result != 0) {
            ibem.debug.print(LS_DBGLVL_ERR, "be_init() failed with error code %d\n", result);
            return IBEM_E_BE_CREATE_FAILED;
        }
    }
    return mount_be(attrs, *request);
}

void ibem_dryrun_mode(void)
{
    // Nothing in the module sets this back, so every later ibem_system call only logs its command.
    ibem.dry_run = true;
}

} // extern "C"
