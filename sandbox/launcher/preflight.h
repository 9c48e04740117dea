// What the launcher checks before it starts anything. Each check throws Refusal with one line
// that says what is wrong and, where it can, what to do.
#pragma once

#include "options.h"

#include "velmora/machine.h"

#include <sys/types.h>

namespace velmora::sandbox {

void require_root();
// The folder exists and has disks/; its machine.ini and disk images are sound.
MachineConfig load_machine_folder(const std::filesystem::path& folder);
// The device opens for reading and writing, as the sandbox will use it, and is the character
// device `number`: a path given for /dev/fuse must not bring a disk into the sandbox.
void require_device(const std::filesystem::path& device, dev_t number, const char* what);
// The wizard needs an X display; a command of the caller's does not.
void require_display(const LaunchOptions& options);

} // namespace velmora::sandbox
