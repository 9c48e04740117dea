// The installation request: checks the caller's list, refuses a disk whose pool may not be
// reused, and starts the instantiation and transfer threads.
#include "disk_util.h"
#include "install_state.h"
#include "install_target.h"
#include "om_misc.h"

#include "ls_api.h"

#include <cstdlib>

namespace velmora::maestral {
namespace {

// Turns the caller's attribute list into a running installation. perform_install reads and checks
// the list, settles the disk, builds the fdisk list and has an existing pool checked, then starts
// two threads: do_ti lays out the disk, and do_transfer waits for it through the thread id in the
// shared install_state(). Disk, sizes and file systems go into that state and must be there before
// the threads start; accounts, host name and transfer lists travel in TransferArgs, which the
// transfer thread takes over. A return of 0 means that the install has started; its outcome
// arrives through the callback.
constexpr std::uint8_t initial_install = 1;

// A login names a folder under /export/home and a data set: it may not reach outside them.
bool login_is_safe(const std::string& login)
{
    // An empty login passes, since a request may come without one. A login of ".." would turn
    // "/export/home/.." into "/export", and "a/b" would name a folder inside another one.
    return login.find('/') == std::string::npos && login != "." && login != "..";
}

struct Request {
    std::string disk;
    TransferArgs args;
};

// Missing entries are logged and leave their fields empty; none of them fails the request. Without
// a login name the user password is not read either.
void read_accounts(AttrView list, Request& request)
{
    InstallState& state = install_state();
    // An automated installation takes no accounts from the list: names and passwords stay empty
    // and no user file system is added.
    if (om_is_automated_installation())
        return;
    if (const auto hash = list.string(OM_ATTR_ROOT_PASSWORD)) {
        om_debug.print(LS_DBGLVL_INFO, "Got root passwd\n");
        request.args.root_password = *hash;
    } else {
        om_debug.print(LS_DBGLVL_WARN,
                       "OM_ATTR_ROOT_PASSWORD  not set, set the default root password\n");
        om_debug.log("Root password not specified, set to  default\n");
    }
    if (const auto name = list.string(OM_ATTR_USER_NAME)) {
        request.args.user_name = *name;
        om_debug.print(LS_DBGLVL_INFO, "User name set to %s\n", request.args.user_name.c_str());
    } else {
        om_debug.print(LS_DBGLVL_WARN, "OM_ATTR_USER_NAME not set, User name not available\n");
        om_debug.log("User name not specified\n");
    }
    const auto login = list.string(OM_ATTR_LOGIN_NAME);
    if (!login) {
        om_debug.print(LS_DBGLVL_WARN,
                       "OM_ATTR_LOGIN_NAME not set,User login name not available\n");
        om_debug.log("User login name not specified\n");
        return;
    }
    request.args.login = *login;
    om_debug.print(LS_DBGLVL_INFO, "User login name set to %s\n", request.args.login.c_str());
    // A login of "guest" adds "/export/home/guest", which create_be later passes on. read_request
    // checks the login after this, but before a thread can use the path.
    state.shared_fs.push_back("/export/home/" + request.args.login);
    om_debug.print(LS_DBGLVL_INFO, "zfs shared user login set to %s\n",
                   state.shared_fs.back().c_str());
    if (const auto hash = list.string(OM_ATTR_USER_PASSWORD)) {
        om_debug.print(LS_DBGLVL_INFO, "Got user password\n");
        request.args.user_password = *hash;
    }
}

// Keeps an absent size apart from zero: absent gives not_requested (-1), which leads to a default
// size, while 0 asks for no volume. The text in requested serves as a printf format and must hold
// exactly one %ld for the value.
std::int32_t read_size(AttrView list, const char* key, const char* requested, const char* absent)
{
    const auto size = list.int32(key);
    if (!size) {
        om_debug.print(LS_DBGLVL_INFO, "%s", absent);
        return not_requested;
    }
    om_debug.print(LS_DBGLVL_INFO, requested, static_cast<long>(*size));
    return *size;
}

void read_choices(AttrView list, Request& request)
{
    InstallState& state = install_state();
    if (const auto locale = list.string(OM_ATTR_DEFAULT_LOCALE)) {
        state.def_locale = std::string{*locale};
        om_debug.print(LS_DBGLVL_INFO, "Default locale specified: %s\n", state.def_locale->c_str());
    } else {
        om_debug.print(LS_DBGLVL_WARN, "OM_ATTR_DEFAULT_LOCALE not set,default locale is null\n");
        om_debug.log("Default locale is NULL\n");
    }
    read_accounts(list, request);
    if (const auto host = list.string(OM_ATTR_HOST_NAME)) {
        request.args.host_name = *host;
        om_debug.print(LS_DBGLVL_INFO, "Hostname will be to %s\n", request.args.host_name.c_str());
    } else {
        om_debug.print(LS_DBGLVL_WARN,
                       "OM_ATTR_HOST_NAME not set,User probably cleared default host name\n");
    }
    state.requested_swap_size = read_size(list, OM_ATTR_SWAP_SIZE, "Requested swap size : %ld.\n",
                                          "Swap size not requested.\n");
    state.requested_dump_size = read_size(list, OM_ATTR_DUMP_SIZE, "Requested dump size : %ld.\n",
                                          "Dump size not requested.\n");
}

// The install type, the disk and the choices; 0, or -1 with the code.
int read_request(AttrView list, bool test_mode, Request& request)
{
    InstallState& state = install_state();
    // Test mode needs just the disk name; the install type, accounts, locale and sizes are left
    // unread.
    if (!test_mode) {
        const auto type = list.uint8(OM_ATTR_INSTALL_TYPE);
        if (!type)
            return refuse(OM_INSTALL_TYPE_MISSING);
        if (*type != initial_install)
            return refuse(OM_INSTALL_TYPE_INVALID);
        state.install_type = *type;
        state.install_test = list.boolean(OM_ATTR_INSTALL_TEST).value_or(false);
    }
    const auto disk = list.string(OM_ATTR_DISK_NAME);
    if (!disk)
        return refuse(OM_NO_TARGET_SPECIFIED);
    request.disk = *disk;
    if (!is_diskname_valid(request.disk.c_str()))
        return refuse(OM_INVALID_TARGET);
    // Assigned, not appended, so that a second request does not inherit the first one's login
    // folder. It must run before read_accounts adds the third entry.
    state.shared_fs = {"/export", "/export/home"};
    if (!test_mode)
        read_choices(list, request);
    if (!login_is_safe(request.args.login))
        return refuse(OM_NULL_ARGUMENT);
    return 0;
}

// The fdisk table and the label and pool must go onto the same disk: a committed target for
// another disk is refused, so that no two disks are laid out at once.
int choose_disk(const std::string& disk)
{
    InstallState& state = install_state();
    state.disk_name = disk;
    // Without a committed target the flag is false and device_target later uses this disk with
    // slice 0. With one, the flag is true and the names must match; a committed record that has no
    // disk name is refused too.
    const target_disk_info* committed = committed_target();
    state.use_device_target_info = committed != nullptr;
    if (committed && (!committed->dinfo.disk_name || disk != committed->dinfo.disk_name)) {
        om_debug.log("The install disk differs from the committed target\n");
        return refuse(OM_INVALID_TARGET);
    }
    return 0;
}

std::optional<AttrList> make_fdisk_target(const std::string& disk)
{
    auto list = AttrList::make();
    if (!list) {
        om_debug.log("Could not create target list.\n");
        set_errno(OM_NO_SPACE);
        return std::nullopt;
    }
    if (om_set_fdisk_target_attrs(list->get(), disk.c_str()) != 0) {
        om_debug.log("Couldn't set fdisk attributes.\n");
        return std::nullopt;
    }
    om_debug.log("Set fdisk attrs\n");
    return list;
}

// A request without transfer lists is valid: args stays empty and the transfer thread then copies
// the running system. The lists are copied because those found by the lookup belong to the
// caller's list, which the caller may free once om_perform_install returns, while the transfer is
// still running. False means that a copy failed.
bool copy_transfer_lists(AttrView request, TransferArgs& args)
{
    nvlist_t** lists = nullptr;
    unsigned count = 0;
    if (nvlist_lookup_nvlist_array(request.get(), OM_ATTR_TRANSFER_PARAMS, &lists, &count) != 0)
        return true;
    for (unsigned i = 0; i < count; ++i) {
        auto copy = AttrList::copy_of(lists[i]);
        if (!copy)
            return false;
        args.transfer_lists.push_back(std::move(*copy));
    }
    return true;
}

int start_threads(AttrList fdisk, std::unique_ptr<TransferArgs> args)
{
    InstallState& state = install_state();
    // do_ti takes over the raw list and frees it, so it is released here first and freed by hand
    // if the thread does not start. The thread id is stored before the second thread exists, since
    // that thread joins through it.
    nvlist_t* fdisk_list = fdisk.release();
    state.ti_start_result = pthread_create(&state.ti_thread, nullptr, do_ti, fdisk_list);
    if (state.ti_start_result != 0) {
        nvlist_free(fdisk_list);
        return refuse(OM_THREAD_SPAWN_FAILED);
    }
    pthread_t transfer{};
    // Passing args.get() keeps the ownership here until the thread exists: on failure the
    // unique_ptr still frees the arguments, and on success release() leaves that to do_transfer.
    if (pthread_create(&transfer, nullptr, do_transfer, args.get()) != 0) {
        // Nothing else would wait for the disk to settle before the caller hears of the failure.
        pthread_join(state.ti_thread, nullptr);
        om_debug.log("Initial install failed\n");
        return refuse(OM_INITIAL_INSTALL_FAILED);
    }
    (void)args.release();
    pthread_detach(transfer);
    return 0;
}

void breakpoint_before_instantiation()
{
    constexpr int before_instantiation = 1;
    if (install_state().om_breakpoint != before_instantiation)
        return;
    om_log_std(LS_ECHO_STDERR,
               "Breakpoint requested before Target Instantiation. Installer exiting.\n");
    std::exit(0);
}

int perform_install(nvlist_t* attrs, om_callback callback)
{
    const bool test_mode = std::getenv("TI_VESK_TEST") != nullptr;
    if (!attrs)
        return refuse(OM_NULL_ARGUMENT);
    const AttrView list{attrs};
    Request request;
    request.args.target = target_root;
    if (read_request(list, test_mode, request) != 0 || choose_disk(request.disk) != 0)
        return -1;
    install_state().om_cb = callback;
    auto fdisk = make_fdisk_target(request.disk);
    if (!fdisk)
        return -1;
    // Must come before start_threads: do_ti begins by writing the fdisk table, and after that a
    // pool on the disk could no longer be spared.
    if (check_existing_pool(request.disk) != 0)
        return -1;
    breakpoint_before_instantiation();
    auto args = std::make_unique<TransferArgs>(std::move(request.args));
    if (!copy_transfer_lists(list, *args)) {
        om_debug.log("Initial install failed\n");
        return refuse(OM_INITIAL_INSTALL_FAILED);
    }
    if (start_threads(std::move(*fdisk), std::move(args)) != 0)
        return -1;
    om_debug.print(LS_DBGLVL_INFO,
                   "om_perform_install() returned success. The install is started\n");
    return 0;
}

} // namespace

} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" int om_perform_install(nvlist_t* attrs, om_callback callback)
{
    // The callers use a C interface, so no C++ exception may leave this function. Whatever is
    // thrown, such as a failed string allocation, is reported as OM_NO_SPACE.
    try {
        return perform_install(attrs, callback);
    } catch (...) {
        om_set_error(OM_NO_SPACE);
        return -1;
    }
}

extern "C" int om_get_user_uid(void)
{
    constexpr int new_user_uid = 101;
    return new_user_uid;
}

extern "C" void om_set_breakpoint(int breakpoint)
{
    constexpr int before = 1;
    constexpr int after = 2;
    // Other values switch the breakpoints off: 3 is stored as 0. A value of 1 stops in
    // perform_install before the threads start, and 2 stops at the end of do_ti.
    install_state().om_breakpoint = breakpoint == before || breakpoint == after ? breakpoint : 0;
}
