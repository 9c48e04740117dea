// The configuration of a freshly copied system.
#pragma once

#include "install_state.h"

namespace velmora::maestral {

// Runs every configuration step, each after a failure of the one before; false when any failed.
bool configure_new_system(const TransferArgs& args, int transfer_mode);

// The steps that are more than one call of a completion task: 0, or -1 when they failed.
int setup_etc_vfstab_for_swap(const std::string& target);
int activate_be(const char* be);
int run_install_finish_script(const TransferArgs& args);
void log_bld_info(const char* root, const char* label);
int reset_zfs_mount_property(const std::string& target, int transfer_mode);

} // namespace velmora::maestral
