// The X authority that the sandbox's clients show the caller's display. Its entries name the
// caller's host, which the sandbox's own host name does not match, so the sandbox gets a copy of
// the display's entries that match any host.
#pragma once

#include "unique_fd.h"

#include <string>

namespace velmora::sandbox {

// An in-memory copy, at its start and not close-on-exec, of the entries of the authority file
// for the display; invalid when there is no display, no file or no entry for it.
UniqueFd sandbox_xauthority(const char* file, const char* display);

} // namespace velmora::sandbox
