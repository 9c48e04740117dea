// What the host's disk commands share: their messages, the disk that a device argument names,
// and other programs run without a shell.
#pragma once

#include "velmora/host/disks.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::commands {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

// Writes "PROGRAM: TEXT" on standard error and answers exit_failed.
int fail(const char* program, const std::string& text);

// The disk device that a command's argument names; a message and nothing when it names none.
std::optional<hostdisk::DeviceRef> disk_device(const char* program, const std::string& path);

// The block device that holds a UFS named by a command's argument: a disk's slice or partition
// as /dev/dsk/NAME, or another block device such as /dev/lofi/N (a raw /dev/rlofi/N stands for
// it). A message and nothing when the argument names no block device.
std::optional<std::string> ufs_block_device(const char* program, const std::string& path);

// The node of the loop device through which the UFS on that block device is mounted.
std::string ufs_loop_node(const std::string& block);

// Runs a program with these arguments, its streams those of the caller. Answers its wait
// status, or -1 when it did not start.
int run_program(const std::vector<std::string>& argv);

} // namespace velmora::commands
