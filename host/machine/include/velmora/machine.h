// A machine folder's machine.ini: what a disk image cannot tell about the machine.
//
// The file is made of lines of four kinds: a section header "[kind]" or "[kind NAME]", a setting
// "key = value", a blank line, and a comment from "#" to the end of the line (after a value too).
// Keys, kinds and enumerated values are lower case. Every section and key is optional; a machine
// without the file is the defaults below. Any other line, an unknown key, a value out of range,
// a section given twice or a key given twice in one section is refused, with the file and the
// number of the line.
//
//   [machine]                 the box itself
//   memory     = 4096         MiB of memory, 64 to 16777216
//   vendor     = Velmora      the maker's name, as the firmware reports it
//   model      = Velmora 1    the model's name
//   boot       = c0t0d0       the disk the firmware starts from; default the first disk by name
//
//   [disk c0t0d0]             a disk whose image is disks/c0t0d0.img
//   controller = ata          ata, scsi or usb: the bus, which decides its /devices path
//   heads      = 255          the geometry that the firmware reports, 1 to 255 heads
//   sectors    = 63           and 1 to 63 sectors a track
//   removable  = no           yes for a USB stick; default yes on usb, no elsewhere
//
//   [optical c1t0d0]          a CD or DVD drive
//   controller = ata          as for a disk
//   medium     = live.iso     the disc in it: a file in the machine folder; none for an empty tray
//
//   [install]                 how the live system was started
//   medium     = c1t0d0       an optical drive or a removable disk, or "network"
//
//   [iscsi store]             an iSCSI target that the machine can reach, by a name of its own
//   address    = 192.0.2.7    the portal's IPv4 address
//   port       = 3260         its TCP port, 1 to 65535
//   target     = iqn.2001-04.com.example:store    the target's IQN
//   lun        = 0            the logical unit, 0 to 255
//
// A disk is named c<N>t<N>d<N> or c<N>d<N>. A [disk] section needs its image, "boot" names a
// disk, and the install medium names a drive of the machine: those are checked against the
// images in disks/ when the whole folder is loaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A line that machine.ini refuses. what() reads "FILE:LINE: reason".
class MachineError : public std::runtime_error {
public:
    MachineError(const std::string& file, int line, const std::string& reason);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

enum class Controller { ata, scsi, usb };

// The controller as machine.ini names it: "ata", "scsi" or "usb".
const char* controller_name(Controller controller);

struct DiskConfig {
    std::string name;
    Controller controller = Controller::ata;
    int heads = 255;
    int sectors = 63;
    bool removable = false;
    int line = 0; // of its section header; 0 for a disk that has none
};

struct OpticalDrive {
    std::string name;
    Controller controller = Controller::ata;
    std::string medium; // relative to the machine folder; empty for an empty tray
    int line = 0;
};

struct IscsiTarget {
    std::string name;
    std::string address;
    int port = 3260;
    std::string target;
    int lun = 0;
    int line = 0;
};

// A setting that names something elsewhere in the machine, with its line for a later check.
struct NameSetting {
    std::string value;
    int line = 0;
};

struct MachineConfig {
    std::uint64_t memory_mib = 4096;
    std::string vendor = "Velmora";
    std::string model = "Velmora 1";
    std::optional<NameSetting> boot;
    std::optional<NameSetting> install_medium;
    std::vector<DiskConfig> disks; // sorted by name once the folder is loaded
    std::vector<OpticalDrive> optical;
    std::vector<IscsiTarget> iscsi;

    // The disk's settings, or null when the machine has no such disk.
    const DiskConfig* disk(std::string_view name) const;
    // The disk the firmware starts from: "boot", else the first disk; null without disks.
    const DiskConfig* boot_disk() const;
};

// Whether a name is one that a disk or drive can have: c<N>t<N>d<N> or c<N>d<N>.
bool valid_disk_name(std::string_view name);

// Parses the text of a machine.ini; `file` names it in errors. Throws MachineError.
MachineConfig parse_machine(std::string_view text, const std::string& file);

// Loads a machine folder: its machine.ini, if there is one, and one disk for each image
// disks/NAME.img. Throws MachineError for a bad line, a bad image name or a setting that names
// a disk or drive the machine lacks, and std::system_error when the folder cannot be read.
MachineConfig load_machine(const std::filesystem::path& folder);

} // namespace velmora
