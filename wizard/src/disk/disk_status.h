// What the disk screen can do with each disk it found, decided once when discovery is done.
#pragma once

#include "orchestrator_api.h"

#include <functional>
#include <span>
#include <vector>

namespace velmora::disk {

enum DiskStatus {
    DISK_STATUS_OK = 0,            // its table can be kept or changed
    DISK_STATUS_CANT_PRESERVE = 1, // usable, but only by erasing the whole disk
    DISK_STATUS_TOO_SMALL = 2,
    DISK_STATUS_NO_MEDIA = 3,
    DISK_STATUS_NO_DISKINFO = 4,
};

// The status of a disk record (null when the orchestrator gave none). has_table is asked only
// for a disk whose label can carry a table we can edit.
DiskStatus disk_status_of(const disk_info* disk, float min_install_gb,
                          const std::function<bool()>& has_table);

// Whether the orchestrator capped the disk's usable size below its real size.
bool disk_is_too_big(const disk_info* disk);

// The disk to select when the screen first shows: the boot disk among the usable ones, else the
// first usable one, else the first disk; -1 without disks.
int default_disk_index(std::span<const int> statuses, const std::vector<bool>& boot_disks);

// How the screen presents the selected disk. The text is the untranslated message, shown in bold.
struct StatusView {
    bool partitionable;
    const char* text;
    bool warning_image;
    bool error_image;
};

StatusView status_view(int status, bool too_big);

// The theme icons of a disk's button: the disk, and the emblem over its corner (null for none).
struct DiskIcon {
    const char* icon;
    const char* emblem;
};

DiskIcon disk_icon(int status, bool too_big);

} // namespace velmora::disk
