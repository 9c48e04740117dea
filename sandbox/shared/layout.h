// What the launcher and the init agree on: where things are inside the sandbox, how the init is
// called, and what the exit statuses of the sandbox itself mean.
#pragma once

namespace velmora::sandbox {

// Inside the sandbox.
inline constexpr const char* machine_folder = "/machine";
inline constexpr const char* init_program = "/run/velmora/init";
inline constexpr const char* xauthority_file = "/run/velmora/Xauthority";
inline constexpr const char* devices_folder = "/devices";
inline constexpr const char* zfs_fuse_folder = "/usr/lib/velmora/zfs-fuse";
inline constexpr const char* zfs_fuse_in_stage = "lib/velmora/zfs-fuse"; // below the stage's usr/
inline constexpr const char* install_log = "/tmp/install_log";
inline constexpr const char* search_path = "/usr/sbin:/usr/bin:/sbin:/bin";
inline constexpr const char* node_name = "velmora"; // as sandbox/live/etc/nodename says
inline constexpr const char* default_command = "deskwizard-session"; // the wizard in a session

// The init's options; its command follows "--".
inline constexpr const char* part_shift_option = "--loop-part-shift"; // how minors count loops
inline constexpr const char* lifeline_option = "--lifeline"; // a pidfd of the launcher's process
inline constexpr const char* lock_option = "--lock";         // the machine folder's lock

// Exit statuses of the sandbox itself; any other is the command's own.
inline constexpr int refused = 1;          // the launcher found something wrong and changed nothing
inline constexpr int setup_failed = 125;   // the sandbox could not be made or taken down cleanly
inline constexpr int cannot_execute = 126; // the command is there but would not start
inline constexpr int not_found = 127;      // there is no such command

} // namespace velmora::sandbox
