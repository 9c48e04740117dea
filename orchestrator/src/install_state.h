// The state of one installation request, written before its threads start and only read by them.
#pragma once

#include "om_misc.h"
#include "orchestrator_api.h"
#include "velmora/attrs.h"
#include "velmora/runner.h"

#include <array>
#include <cstdint>
#include <optional>
#include <pthread.h>
#include <string>
#include <vector>

namespace velmora::maestral {

inline constexpr const char* root_pool = "rpool";
inline constexpr const char* be_name = "velmora";
inline constexpr const char* target_root = "/a";
inline constexpr std::int32_t not_requested = -1;

// How the installation's commands are traced and what their error output says in the logs.
inline constexpr RunnerVoice install_voice{om_debug, "om cmd: %s\n", " stderr:%s",
                                           "The command does not fit its buffer\n"};

struct InstallState {
    std::uint8_t install_type = 0;
    bool install_test = false; // read, and without effect
    std::optional<std::string> def_locale;
    std::int32_t requested_swap_size = not_requested;
    std::int32_t requested_dump_size = not_requested;
    om_callback om_cb = nullptr;
    // The shared file systems of the new boot environment: two, or three with a login.
    std::vector<std::string> shared_fs;
    int om_breakpoint = 0;
    // The disk and pool slice that the instantiation thread uses.
    std::string disk_name;
    bool use_device_target_info = false;
    // Empty when no swap line goes into the new vfstab.
    std::string swap_device;
    pthread_t ti_thread{};
    int ti_start_result = 0;
};

InstallState& install_state();

// What the transfer thread receives and owns.
struct TransferArgs {
    std::string target;
    std::string host_name;
    std::string user_name;
    std::string login;
    std::string user_password;
    std::string root_password;
    std::vector<AttrList> transfer_lists;
};

// Progress of an installation: three milestones, each record sent to the caller's callback.
void report_install(std::int32_t milestone, std::int16_t percent, const char* message = nullptr);

// The thread bodies.
void* do_ti(void* fdisk_list);
void* do_transfer(void* transfer_args);

// The lists of the pool and its volumes: 0, or -1 with the reason in the install log.
int prepare_zfs_root_pool_attrs(std::optional<AttrList>& list, const std::string& disk, int slice);
int prepare_zfs_volume_attrs(std::optional<AttrList>& list, std::uint64_t available,
                             bool required_only);

// MiB of the dump volume for the space left for it, and of the pool's available space.
std::uint64_t calc_dump_size(std::uint64_t available);
std::uint64_t get_available_disk_space();

// A root pool on the install disk: 0 when there is none, or when one left by an interrupted
// installation was released; else -1 with the code.
int check_existing_pool(const std::string& disk);

// A property of a data set, or nothing with the reason in the install log.
std::optional<std::string> get_dataset_property(const char* dataset, const char* property);

} // namespace velmora::maestral
