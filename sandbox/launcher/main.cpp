// velmora-sandbox: runs the wizard, or a command, on a machine folder, in a live system of its
// own. It checks everything it can first, and refuses with one line and nothing changed; then
// it becomes bubblewrap, whose init makes the machine's devices and runs the command.
#include "bubblewrap.h"
#include "handover.h"
#include "layout.h"
#include "preflight.h"
#include "refusal.h"
#include "say.h"
#include "shared_etc.h"
#include "xauthority.h"

#include <sys/sysmacros.h>

#include <cstdlib>
#include <exception>

namespace sandbox = velmora::sandbox;

namespace {

// The kernel's fixed numbers for the two devices that the sandbox passes in.
const dev_t fuse_device = makedev(10, 229);
const dev_t loop_control_device = makedev(10, 237);

} // namespace

namespace {

[[noreturn]] void launch(const sandbox::LaunchOptions& given)
{
    sandbox::require_root();
    sandbox::load_machine_folder(given.machine);
    auto options = given;
    options.machine = std::filesystem::canonical(given.machine);
    const auto root = sandbox::machine_root_entries(options.machine / "root");
    sandbox::require_device(options.fuse_device, fuse_device, "the FUSE device");
    sandbox::require_device("/dev/loop-control", loop_control_device, "the loop control device");
    sandbox::require_display(options);
    const auto tree = sandbox::find_build_tree();

    const auto lock = sandbox::lock_machine(options.machine);
    const auto lifeline = sandbox::make_lifeline();
    const auto shared_etc =
        sandbox::shared_etc_entries({tree.live / "etc", options.machine / "root/etc"});
    const auto xauthority =
        sandbox::sandbox_xauthority(std::getenv("XAUTHORITY"), std::getenv("DISPLAY"));
    const sandbox::SandboxPlan plan{options,
                                    tree,
                                    root,
                                    shared_etc,
                                    lock.get(),
                                    lifeline.get(),
                                    xauthority ? xauthority.get() : -1,
                                    sandbox::loop_part_shift()};
    sandbox::become(sandbox::bubblewrap_arguments(plan));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        launch(sandbox::parse_options(argc, argv));
    } catch (const sandbox::Refusal& refusal) {
        sandbox::say(refusal.what());
    } catch (const std::exception& error) {
        sandbox::say(error.what());
    }
    return sandbox::refused;
}
