// How a host command asks the sandbox's device keeper to make a disk's devices anew, after it
// has changed the disk's partition table or label. The keeper drops the disk's old devices,
// flushes what they cached, reads the layout again and makes new devices and links; it answers
// when they are there.
//
// The request is one line, "renew NAME\n", on a stream connection to the keeper's socket; the
// answer is one line, "ok\n" or "error REASON\n". Only root may ask.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char* device_keeper_socket = "/run/velmora/devices";
inline constexpr std::string_view renew_request = "renew ";
inline constexpr std::string_view renewed_answer = "ok";
inline constexpr std::string_view refused_answer = "error ";

// Asks for the disk's devices to be made anew and waits for the answer. Empty when they were,
// else the reason.
std::optional<std::string> renew_disk_devices(std::string_view disk);

// Files that lofiadm attaches as block devices, which the keeper holds for the life of the
// sandbox: "attach FILE\n" answers "ok /dev/lofi/N\n"; "detach FILE\n" or "detach
// /dev/lofi/N\n" answers "ok\n". FILE is an absolute path.
inline constexpr std::string_view lofi_attach_request = "attach ";
inline constexpr std::string_view lofi_detach_request = "detach ";

struct KeeperAnswer {
    bool ok = false;
    std::string text; // what follows "ok ", or the reason
};

// Sends one request line (without its newline) and waits for the answer.
KeeperAnswer ask_device_keeper(const std::string& request);

} // namespace velmora
