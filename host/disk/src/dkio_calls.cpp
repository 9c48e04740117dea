// The controller and geometry queries, answered from machine.ini and the disk's label.
#include "host/dkio.h"

#include "velmora/device_names.h"
#include "velmora/host/disks.h"
#include "velmora/host/label/gpt.h"
#include "velmora/host/label/vtoc.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmora::hostdisk {
namespace {

constexpr std::uint32_t max_transfer_blocks = 256;
constexpr std::uint16_t rpm = 7200;

struct ControllerFacts {
    const char* name;
    std::uint16_t type;
    const char* driver;
};

// The device tree in devinfo.cpp compares the name with "usb" to set its property, so a change to
// that text must be made in both places. ATA leaves the switch for the last return, which also
// gives any other value a result.
ControllerFacts facts_of(Controller controller)
{
    switch (controller) {
    case Controller::scsi:
        return {"scsi", DKC_SCSI_CCS, "sd"};
    case Controller::usb:
        return {"usb", DKC_MD, "disk"};
    case Controller::ata:
        break;
    }
    return {"ide", DKC_DIRECT, "cmdk"};
}

// Clearing the field first and copying at most DK_DEVLEN - 1 bytes keeps it terminated; a longer
// text is cut.
void copy_text(char* field, std::string_view text)
{
    std::memset(field, 0, DK_DEVLEN);
    std::memcpy(field, text.data(), std::min<std::size_t>(text.size(), DK_DEVLEN - 1));
}

// Slices come first and partitions after them: s2 gives 2, p0 gives 16 and p5 gives 21. The suffix
// must be a letter followed by a number, since std::stoi throws on anything else.
std::uint16_t minor_index(std::string_view suffix)
{
    constexpr int slices = 16;
    const int number = std::stoi(std::string(suffix.substr(1)));
    return static_cast<std::uint16_t>(suffix.front() == 's' ? number : slices + number);
}

int failure(int error)
{
    errno = error;
    return -1;
}

} // namespace
} // namespace velmora::hostdisk

using namespace velmora;
using namespace velmora::hostdisk;

extern "C" int dkio_get_info(int fd, struct dk_cinfo* info)
{
    const auto device = device_of_fd(fd);
    if (!device || info == nullptr)
        return failure(ENOTTY);
    // Which of drive and config may be followed depends on optical(), because config is null
    // unless set for a disk.
    const auto controller =
        device->optical() ? device->drive->controller : device->config->controller;
    const auto facts = facts_of(controller);
    // A disk name that yields no address is reported with the default one instead of failing the
    // query.
    const auto address = disk_address(device->disk).value_or(DiskAddress{});
    *info = {};
    copy_text(info->dki_cname, facts.name);
    copy_text(info->dki_dname, facts.driver);
    // An optical drive reports DKC_CDROM whatever its controller; the device tree takes its node
    // type from this.
    info->dki_ctype = device->optical() ? DKC_CDROM : facts.type;
    info->dki_cnum = static_cast<std::uint16_t>(address.controller);
    info->dki_target = static_cast<std::uint16_t>(address.target);
    info->dki_unit = static_cast<std::uint16_t>(address.lun);
    info->dki_partition = minor_index(device->suffix);
    info->dki_maxtransfer = max_transfer_blocks;
    return 0;
}

extern "C" int dkio_get_geometry(int fd, struct dk_geom* geometry)
{
    const auto device = device_of_fd(fd);
    if (!device || geometry == nullptr)
        return failure(ENOTTY);
    if (device->optical())
        return failure(EINVAL);
    // open_image first writes back the devices' caches, so a label just written through a device
    // is seen here.
    const auto image = open_image(device->disk, host::ImageFile::Access::read);
    if (!image)
        return failure(EIO);
    const auto shape = geometry_of(*device->config);
    const auto label = host::read_host_label(*image, shape);
    // ENOTSUP tells the caller that the disk has a GPT, which efi_alloc_and_read can read, while
    // EINVAL means that neither kind of label was found.
    if (!label)
        return failure(host::find_gpt(*image).any() ? ENOTSUP : EINVAL);
    // Cylinders are counted over the partition that holds the label, not over the whole disk.
    const auto cylinders = host::partition_geometry(label->partition.count, shape);
    if (!cylinders)
        return failure(EINVAL);
    *geometry = {};
    geometry->dkg_ncyl = cylinders->data_cylinders;
    geometry->dkg_acyl = cylinders->alternate_cylinders;
    geometry->dkg_pcyl = cylinders->physical_cylinders;
    geometry->dkg_nhead = static_cast<std::uint16_t>(cylinders->heads);
    geometry->dkg_nsect = static_cast<std::uint16_t>(cylinders->sectors);
    geometry->dkg_rpm = rpm;
    geometry->dkg_intrlv = 1;
    return 0;
}
