/*
 * Turns a disk record into a status, and a status into what the screen shows, without widgets or
 * stored state. The status from disk_status_of feeds the other functions: default_disk_index
 * chooses among the statuses, while status_view and disk_icon select the message and pictures.
 * Whether a disk is too big is kept apart from its status, and only alters how a usable disk is
 * presented.
 */
#include "disk/disk_status.h"

// Leaves the text as it is and only marks it for the translation tools; show_status translates it.
#define N_(text) text

namespace velmora::disk {
namespace {

constexpr float mib_per_gb = 1024.0F;

bool label_takes_table(uint32_t label)
{
    return label == OM_DISK_LABEL_VTOC || label == OM_DISK_LABEL_FDISK;
}

bool usable(int status)
{
    return status == DISK_STATUS_OK || status == DISK_STATUS_CANT_PRESERVE;
}

} // namespace

DiskStatus disk_status_of(const disk_info* disk, float min_install_gb,
                          const std::function<bool()>& has_table)
{
    // The order matters: the later tests read the record, and a size of 0 would otherwise be
    // reported as too small instead of as missing media.
    if (!disk)
        return DISK_STATUS_NO_DISKINFO;
    if (disk->disk_size == 0)
        return DISK_STATUS_NO_MEDIA;
    // With a minimum of 10, a disk_size of 10240 gives exactly 10.0 and passes, while 10239 falls
    // just below and is too small.
    if (static_cast<float>(disk->disk_size) / mib_per_gb < min_install_gb)
        return DISK_STATUS_TOO_SMALL;
    if (label_takes_table(disk->label) && has_table())
        return DISK_STATUS_OK;
    return DISK_STATUS_CANT_PRESERVE;
}

bool disk_is_too_big(const disk_info* disk)
{
    return disk && disk->disk_size < disk->disk_size_total;
}

int default_disk_index(std::span<const int> statuses, const std::vector<bool>& boot_disks)
{
    if (statuses.empty())
        return -1;
    int first_usable = -1;
    for (std::size_t index = 0; index < statuses.size(); ++index) {
        if (!usable(statuses[index]))
            continue;
        // For statuses 2, 1, 0 with disks 0 and 2 marked as boot disks, disk 0 is skipped as too
        // small, disk 1 is noted as the first usable one, and disk 2 is returned. Without its boot
        // mark the answer would be 1.
        if (index < boot_disks.size() && boot_disks[index])
            return static_cast<int>(index);
        if (first_usable < 0)
            first_usable = static_cast<int>(index);
    }
    // With no usable disk the first one is still selected, so that the screen can say what is
    // wrong with it.
    return first_usable < 0 ? 0 : first_usable;
}

StatusView status_view(int status, bool too_big)
{
    switch (status) {
    case DISK_STATUS_OK:
        return too_big ? StatusView{true, N_("Usable size limited to 2TB"), true, false}
                       : StatusView{true, " ", false, false};
    case DISK_STATUS_CANT_PRESERVE:
        return too_big
                   ? StatusView{true,
                                N_("The entire disk will be erased, usable size limited to 2TB"),
                                true, false}
                   : StatusView{true, N_("The entire disk will be erased"), true, false};
    case DISK_STATUS_TOO_SMALL:
        return {false, N_("This disk is too small"), false, true};
    case DISK_STATUS_NO_MEDIA:
        return {false, N_("This storage device contains no media"), false, true};
    // Covers a disk without a record as well as the -1 of get_disk_status.
    default:
        return {false, " ", false, false};
    }
}

DiskIcon disk_icon(int status, bool too_big)
{
    if (status == DISK_STATUS_NO_MEDIA)
        return {"gnome-dev-removable", nullptr};
    if (status == DISK_STATUS_TOO_SMALL)
        return {"gnome-dev-harddisk", "dialog-error"};
    return {"gnome-dev-harddisk", usable(status) && too_big ? "dialog-warning" : nullptr};
}

} // namespace velmora::disk
