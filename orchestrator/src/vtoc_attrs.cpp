// The VTOC target that the instantiation library executes: the default layout, or the committed
// slices.
#include "borrowed_list.h"
#include "install_target.h"
#include "om_misc.h"
#include "slice_state.h"
#include "slice_table.h"

#include "ti_api.h"

#include <array>

namespace velmora::maestral {
namespace {

int failed(const char* line)
{
    om_debug.log("%s", line);
    set_errno(OM_TARGET_INSTANTIATION_FAILED);
    return OM_TARGET_INSTANTIATION_FAILED;
}

struct SliceArrays {
    std::array<std::uint16_t, NDKMAP> parts{};
    std::array<std::uint16_t, NDKMAP> tags{};
    std::array<std::uint16_t, NDKMAP> flags{};
    std::array<std::uint64_t, NDKMAP> firsts{};
    std::array<std::uint64_t, NDKMAP> sizes{};
    std::size_t count = 0;
};

SliceArrays collect(const disk_slice_info& table)
{
    SliceArrays arrays;
    for (const auto& slice : table.sinfo) {
        if (!is_present(slice))
            continue;
        arrays.parts[arrays.count] = slice.slice_id;
        arrays.tags[arrays.count] = static_cast<std::uint16_t>(slice.tag);
        arrays.flags[arrays.count] = slice.flags;
        arrays.firsts[arrays.count] = slice.slice_offset;
        arrays.sizes[arrays.count] = slice.slice_size;
        ++arrays.count;
    }
    return arrays;
}

void log_passed(const SliceArrays& arrays)
{
    om_debug.print(LS_DBGLVL_INFO, "Passed to TI\n");
    om_debug.print(LS_DBGLVL_INFO, "\tid\toffset\tsize\n");
    for (std::size_t index = 0; index < arrays.count; ++index)
        om_debug.print(LS_DBGLVL_INFO, "\t%d\t%lld\t%lld\n", arrays.parts[index],
                       static_cast<long long>(arrays.firsts[index]),
                       static_cast<long long>(arrays.sizes[index]));
}

int add_slices(BorrowedList& list, const SliceArrays& arrays)
{
    const std::size_t count = arrays.count;
    if (!list->add_uint16(TI_ATTR_SLICE_NUM, static_cast<std::uint16_t>(count)))
        return failed("Couldn't add TI_ATTR_SLICE_NUM to nvlist\n");
    if (!list->add_uint16_array(TI_ATTR_SLICE_PARTS, {arrays.parts.data(), count}))
        return failed("Couldn't add TI_ATTR_SLICE_PARTS to nvlist\n");
    if (!list->add_uint16_array(TI_ATTR_SLICE_TAGS, {arrays.tags.data(), count}))
        return failed("Couldn't add TI_ATTR_SLICE_TAGS to nvlist\n");
    if (!list->add_uint16_array(TI_ATTR_SLICE_FLAGS, {arrays.flags.data(), count}))
        return failed("Couldn't add TI_ATTR_SLICE_FLAGS to nvlist\n");
    if (!list->add_uint64_array(TI_ATTR_SLICE_1STSECS, {arrays.firsts.data(), count}))
        return failed("Couldn't add TI_ATTR_SLICE_1STSECS to nvlist\n");
    if (!list->add_uint64_array(TI_ATTR_SLICE_SIZES, {arrays.sizes.data(), count}))
        return failed("Couldn't add TI_ATTR_SLICE_SIZES to nvlist\n");
    return 0;
}

} // namespace
} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" int om_set_vtoc_target_attrs(nvlist_t* list, const char* disk_name)
{
    BorrowedList attrs{list};
    if (!attrs->add_uint32(TI_ATTR_TARGET_TYPE, TI_TARGET_TYPE_VTOC))
        return failed("Couldn't add TI_ATTR_TARGET_TYPE tonvlist\n");
    if (!attrs->add_string(TI_ATTR_SLICE_DISK_NAME, disk_name))
        return failed("Couldn't add TI_ATTR_SLICE_DISK_NAME tonvlist\n");
    if (swap_slice_in_use() && !attrs->add_boolean(TI_ATTR_CREATE_SWAP_SLICE, true))
        return failed("Couldn't add TI_ATTR_CREATE_SWAP_SLICE to nvlist\n");
    if (slice_edits().use_whole_partition_for_slice_0) {
        om_debug.print(LS_DBGLVL_INFO, "Default slice layout used\n");
        if (!attrs->add_boolean(TI_ATTR_SLICE_DEFAULT_LAYOUT, true))
            return failed("Couldn't add TI_ATTR_SLICE_DEFAULT_LAYOUT to nvlist\n");
        clear_errno();
        return 0;
    }
    const target_disk_info* target = committed_target();
    if (!target || !target->dslices)
        return failed("No slice table is committed for the VTOC\n");
    const SliceArrays arrays = collect(*target->dslices);
    log_passed(arrays);
    if (add_slices(attrs, arrays) != 0)
        return OM_TARGET_INSTANTIATION_FAILED;
    clear_errno();
    return 0;
}
