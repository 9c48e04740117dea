// read_extvtoc and write_extvtoc over the label code, for the disk a descriptor is open on.
#include "host/vtoc.h"

#include "velmora/host/disks.h"
#include "velmora/host/label/gpt.h"
#include "velmora/host/label/vtoc.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace velmora::hostdisk {
namespace {

using host::ImageFile;

// A disk without a host partition answers ENOTSUP when it carries a GPT, as such a disk's
// label is to be read through the EFI call.
int missing_label(const ImageFile& image)
{
    return host::find_gpt(image).any() ? VT_ENOTSUP : VT_EINVAL;
}

int slice_number(const DeviceRef& device)
{
    // s15 gives 15; a partition suffix such as p0 names no slice and gives 0.
    if (device.suffix.starts_with('s'))
        return std::stoi(device.suffix.substr(1));
    return 0;
}

void to_record(const host::Vtoc& label, extvtoc& vtoc)
{
    // Clearing first leaves a volume name shorter than the field padded with zeros; one that fills
    // it has no terminator.
    vtoc = {};
    vtoc.v_sanity = VTOC_SANE;
    vtoc.v_version = V_VERSION;
    std::memcpy(vtoc.v_volume, label.volume.data(),
                std::min(label.volume.size(), sizeof vtoc.v_volume));
    vtoc.v_sectorsz = label.sector_size;
    vtoc.v_nparts = label.slice_count;
    for (std::size_t index = 0; index < V_NUMPAR; ++index) {
        const auto& slice = label.slices[index];
        // Filled by position, so the order here must follow the members of the record's partition
        // type.
        vtoc.v_part[index] = {slice.tag, slice.flags, slice.first, slice.count};
    }
}

host::Vtoc from_record(const extvtoc& vtoc)
{
    host::Vtoc label;
    // The name may fill the field with no terminating zero, so strnlen bounds the read.
    label.volume.assign(vtoc.v_volume, strnlen(vtoc.v_volume, sizeof vtoc.v_volume));
    label.sector_size = vtoc.v_sectorsz;
    label.slice_count = vtoc.v_nparts;
    // All V_NUMPAR entries are copied whatever v_nparts says, as to_record does the other way.
    for (std::size_t index = 0; index < V_NUMPAR; ++index) {
        const auto& part = vtoc.v_part[index];
        label.slices[index] = {part.p_tag, part.p_flag, part.p_start, part.p_size};
    }
    return label;
}

int refusal(host::Fault fault, const ImageFile& image)
{
    switch (fault) {
    case host::Fault::no_host_partition:
        // The image is looked at again to tell a GPT disk from one with no usable label.
        return missing_label(image);
    case host::Fault::slice_past_end:
        return VT_ENOSPC;
    case host::Fault::unreadable:
    case host::Fault::unwritable:
        return VT_EIO;
    default:
        return VT_EINVAL;
    }
}

} // namespace
} // namespace velmora::hostdisk

using namespace velmora::hostdisk;

extern "C" int read_extvtoc(int fd, struct extvtoc* vtoc)
{
    const auto device = device_of_fd(fd);
    if (!device || vtoc == nullptr)
        return VT_ERROR;
    // An optical device has a null config, so this must come before geometry_of dereferences it.
    if (device->optical())
        return VT_EINVAL;
    const auto image = open_image(device->disk, ImageFile::Access::read);
    if (!image)
        return VT_EIO;
    const auto label = velmora::host::read_host_label(*image, geometry_of(*device->config));
    if (!label)
        return missing_label(*image);
    // The caller's record is written only once a label has been read, so a failure leaves it as it
    // was.
    to_record(label->vtoc, *vtoc);
    return slice_number(*device);
}

extern "C" int write_extvtoc(int fd, struct extvtoc* vtoc)
{
    const auto device = device_of_fd(fd);
    if (!device || vtoc == nullptr)
        return VT_ERROR;
    if (device->optical())
        return VT_EINVAL;
    auto image = open_image(device->disk, ImageFile::Access::write);
    if (!image)
        return VT_EIO;
    const auto fault = velmora::host::write_host_label(*image, from_record(*vtoc));
    if (fault != velmora::host::Fault::none)
        return refusal(fault, *image);
    // The label is flushed before renew_devices runs, and a true result from that call counts as
    // failure. VT_EIO from here can therefore come after the label was already written.
    if (!image->flush() || renew_devices(device->disk))
        return VT_EIO;
    return 0;
}
