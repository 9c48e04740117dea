// The run's install log, copied into the machine folder on the way out: the only file besides
// the disks that outlasts a run.
#pragma once

namespace velmora::sandbox {

// Copies `log`, if the run wrote one, to FOLDER/install_log through a new file that then takes
// the name, so that whatever stood at that name before is replaced and never written through.
// False, after saying why, when the copy failed.
bool copy_install_log(const char* log, const char* folder);

} // namespace velmora::sandbox
