// velmora-init: the first process of a sandbox that velmora-sandbox made. It drops the
// capabilities that reach past the sandbox before anything else runs, makes the machine's disk
// devices and keeps them, starts ZFS, runs the command as its child and, when the command ends or
// the launcher's process is gone, takes the sandbox down so that the next run finds its pools.
#include "capabilities.h"
#include "failure.h"
#include "init_options.h"
#include "layout.h"
#include "say.h"
#include "supervision.h"

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>

namespace sandbox = velmora::sandbox;

namespace {

velmora::MachineConfig load_machine()
{
    try {
        return velmora::load_machine(sandbox::machine_folder);
    } catch (const std::exception& bad) {
        throw sandbox::Failure(bad.what());
    }
}

// The wait status of a command that never started, as a shell would report it.
int not_started(const sandbox::Failure& why)
{
    sandbox::say(why.what());
    return W_EXITCODE(why.error() == ENOENT ? sandbox::not_found : sandbox::cannot_execute, 0);
}

int run(int argc, char** argv)
{
    sandbox::drop_outward_capabilities();
    sandbox::require_outward_capabilities_dropped();
    // bubblewrap would kill the init with its parent; the lifeline ends it in good order instead.
    prctl(PR_SET_PDEATHSIG, 0);

    const auto options = sandbox::parse_init_options(argc, argv);
    sandbox::settle_descriptors(options);
    const auto signals = sandbox::take_signals();
    const auto machine = load_machine();

    sandbox::make_device_folders();
    sandbox::DeviceKeeper keeper(machine, options.loop_part_shift);
    sandbox::RenewalService service;
    sandbox::Children children;
    sandbox::ZfsDaemon zfs(children);
    zfs.start();

    sandbox::Supervision running{children, zfs, keeper, service, signals.get(), options.lifeline};
    sandbox::Child command;
    try {
        command = children.spawn(options.command, {.search_path = true});
    } catch (const sandbox::Failure& why) {
        return sandbox::take_down(running, nullptr, not_started(why));
    }
    return sandbox::take_down(running, &command, sandbox::serve(running, command));
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& failure) {
        sandbox::say(failure.what());
    }
    return sandbox::setup_failed;
}
