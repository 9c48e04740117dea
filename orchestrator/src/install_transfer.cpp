// The transfer thread: waits for the disk, has the transfer library put the software onto the
// new boot environment, then configures the new system.
#include "install_config.h"
#include "install_state.h"
#include "om_misc.h"

#include "ferry.h"
#include "ls_api.h"

#include <memory>
#include <variant>

namespace velmora::maestral {
namespace {

// Puts the software onto the new boot environment once the disk is ready. run_transfer joins the
// instantiation thread, runs the transfer with either cpio or kpx, and then configures the new
// system; a failure at one step skips the rest. Since start_threads detaches this thread, its
// result is not collected, and the caller learns the outcome from the progress records sent
// through report_install.
constexpr std::uint32_t mechanism_cpio = TM_MECHANISM_CPIO;
constexpr std::uint32_t mechanism_kpx = TM_MECHANISM_KPX;

void handle_TM_callback(std::int16_t percent, const char* text)
{
    report_install(OM_SOFTWARE_UPDATE, percent, text);
}

// A failure record carries the error code in the field that otherwise holds the percentage.
void notify_error_status(std::int16_t code)
{
    report_install(OM_MILESTONE_FAILED, code);
}

// The thread's end when a step fails: the code travels in the record, and into om_errno only
// where it may.
std::intptr_t failed(std::int16_t code, bool store, std::intptr_t result = -1)
{
    if (store)
        set_errno(code);
    notify_error_status(code);
    return result;
}

struct Transfer {
    int result = 0;
    int mode = 0; // 1 after a package transfer
};

// Copies everything from "/" to the target's mount point. An empty result means that the list
// could not be built; a failed transfer shows in Transfer::result instead.
std::optional<Transfer> copy_running_system(const std::string& target)
{
    auto list = AttrList::make();
    if (!list || !list->add_uint32(TM_ATTR_MECHANISM, mechanism_cpio) ||
        !list->add_uint32(TM_CPIO_ACTION, TM_CPIO_ENTIRE) ||
        !list->add_string(TM_CPIO_SRC_MNTPT, "/") ||
        !list->add_string(TM_CPIO_DST_MNTPT, target.c_str()))
        return std::nullopt;
    om_debug.log("CPIO transfer mechanism selected\n");
    return Transfer{TM_perform_transfer(list->get(), handle_TM_callback), 0};
}

// Each list is one package step; false when a step lacks its action or fails.
bool run_package_steps(const std::vector<AttrList>& lists)
{
    om_debug.log("KPX transfer mechanism selected\n");
    om_debug.log("KPX transfer phase initiated\n");
    bool image_area_announced = false;
    // The steps run in the order of the request, and the first failure leaves the later ones
    // undone.
    for (const auto& list : lists) {
        const auto action = list.view().uint32(TM_KPX_ACTION);
        if (!action) {
            om_debug.log("Couldn't obtain information about KPX action\n");
            return false;
        }
        if (*action == TM_KPX_ACTION_INSTALL) {
            om_debug.log("Installing kpx(5) packages...\n");
        } else if (*action == TM_KPX_ACTION_UNINSTALL) {
            om_debug.log("Uninstalling kpx(5) packages...\n");
        } else if (!image_area_announced) {
            om_debug.log("Creating and configuring kpx(5) image area...\n");
            image_area_announced = true;
        }
        if (TM_perform_transfer(list.get(), handle_TM_callback) != 0) {
            om_debug.log("KPX transfer phase failed\n");
            return false;
        }
    }
    om_debug.log("KPX transfer phase finished successfully\n");
    return true;
}

// The transfer, or the thread's result when it ended the run.
std::variant<Transfer, std::intptr_t> transfer(const TransferArgs& args)
{
    // No lists in the request means a copy of the running system.
    if (args.transfer_lists.empty()) {
        auto copied = copy_running_system(args.target);
        if (!copied)
            return failed(OM_NO_SPACE, true);
        return *copied;
    }
    // The first list decides for the whole set. With kpx each list runs as a step of its own; with
    // another value the first list alone is handed over, as one cpio transfer.
    const auto mechanism = args.transfer_lists.front().view().uint32(TM_ATTR_MECHANISM);
    if (!mechanism)
        return failed(OM_MANDATORY_ATTRS_MISSING, true);
    if (*mechanism == mechanism_kpx) {
        if (!run_package_steps(args.transfer_lists))
            return failed(OM_FILE_TRANSFER_FAILED, false);
        return Transfer{0, 1};
    }
    om_debug.log("CPIO transfer mechanism selected\n");
    return Transfer{TM_perform_transfer(args.transfer_lists.front().get(), handle_TM_callback), 0};
}

std::intptr_t run_transfer(const TransferArgs& args)
{
    InstallState& state = install_state();
    void* joined = nullptr;
    const int join = pthread_join(state.ti_thread, &joined);
    // do_ti returns 0 or -1 as a pointer value, so a failed layout gives -1 here. ti_start_result
    // adds nothing, since start_threads starts this thread only when it is 0. A failed join counts
    // as a failed layout, because the state of the disk is then unknown.
    const std::intptr_t ti_result =
        join == 0 ? reinterpret_cast<std::intptr_t>(joined) + state.ti_start_result : -1;
    if (ti_result != 0)
        return failed(OM_TARGET_INSTANTIATION_FAILED, true);
    om_debug.log("Transfer process initiated\n");
    const auto outcome = transfer(args);
    if (const auto* result = std::get_if<std::intptr_t>(&outcome))
        return *result;
    const auto& done = std::get<Transfer>(outcome);
    if (done.result != 0) {
        om_debug.log("Transfer failed with error %d\n", done.result);
        return failed(OM_FILE_TRANSFER_FAILED, false, done.result);
    }
    // The mode tells the configuration step whether packages (1) or a cpio copy (0) filled the
    // target.
    if (!configure_new_system(args, done.mode))
        return failed(OM_COMPLETION_TASKS_FAILED, false);
    report_install(OM_POSTINSTAL_TASKS, 100);
    return 0;
}

} // namespace

void* do_transfer(void* transfer_args)
{
    // Takes over the arguments that start_threads released and frees them, with the copied
    // transfer lists, when the thread ends.
    const std::unique_ptr<TransferArgs> args{static_cast<TransferArgs*>(transfer_args)};
    // The result travels as the pointer's value.
    return reinterpret_cast<void*>(run_transfer(*args));
}

} // namespace velmora::maestral
