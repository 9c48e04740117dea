// The capabilities that would reach past the sandbox: setting the real clock, rebooting the real
// machine and loading modules into its kernel. bubblewrap's --cap-drop leaves them to root, so
// the init drops them itself before anything else runs.
#pragma once

namespace velmora::sandbox {

// Drops them from the bounding, permitted and effective sets, and empties the inheritable and
// ambient sets, so that no program started from here can regain them. Throws Failure.
void drop_outward_capabilities();

// Reads the sets back from /proc/self/status and throws Failure unless the drop took hold.
void require_outward_capabilities_dropped();

} // namespace velmora::sandbox
