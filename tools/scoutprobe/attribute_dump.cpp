/*
 * Prints an nvlist as text by stepping through its pairs and choosing a format by each pair's data
 * type. The walk hands every pair to one printing function together with a view of the whole list,
 * because most values are looked up again by name. One uint32 attribute, the reason an instance
 * cannot be upgraded, is a bit mask and is also spelled out bit by bit. Nothing here takes
 * ownership: the caller still frees the list.
 */
#include "attribute_dump.h"

#include "td_api.h"
#include "velmora/attrs.h"
#include "velmora/nvpair.h"

#include <cstdio>
#include <cstring>

namespace scoutprobe {
namespace {

using velmora::AttrView;

struct Bit {
    std::uint32_t bit;
    const char* name;
};

// A bit without an entry here is passed over silently by dump_upg_codes(), so a new failure code
// needs a row.
constexpr Bit upgrade_failures[] = {
    {TD_UPGRADE_FAIL_ROOT_NOT_MOUNTABLE, "root_not_mountable"},
    {TD_UPGRADE_FAIL_VAR_NOT_MOUNTABLE, "var_not_mountable"},
    {TD_UPGRADE_FAIL_NO_INST_RELEASE, "no_inst_release"},
    {TD_UPGRADE_FAIL_NO_CLUSTER, "no_cluster"},
    {TD_UPGRADE_FAIL_NO_CLUSTERTOC, "no_clustertoc"},
    {TD_UPGRADE_FAIL_NO_BOOTENVRC, "no_bootenvrc"},
    {TD_UPGRADE_FAIL_ZONES_NOT_UPGRADEABLE, "zones_not_upgradeable"},
    {TD_UPGRADE_FAIL_NO_USR_PACKAGES, "no_usr_packages"},
    {TD_UPGRADE_FAIL_NO_VERSION, "no_version"},
    {TD_UPGRADE_FAIL_WRONG_METACLUSTER, "wrong_metacluster"},
    {TD_UPGRADE_FAIL_OS_VERSION_TOO_OLD, "os_version_too_old"},
};

// Continues the line on which the name was just printed and leaves the final newline to the
// caller. A failed lookup is reported in place of the value, and the dump goes on.
void dump_value(AttrView list, nvpair_t* pair)
{
    const char* name = nvpair_name(pair);
    switch (const auto type = nvpair_type(pair)) {
    case DATA_TYPE_BOOLEAN:
        // A presence flag carries no value: being there is what it says.
        std::printf("=yes");
        break;
    case DATA_TYPE_UINT32:
        if (const auto value = list.uint32(name)) {
            std::printf("=%u (uint32)", *value);
            if (std::strcmp(name, TD_OS_ATTR_NOT_UPGRADEABLE) == 0)
                dump_upg_codes(*value);
        } else {
            std::printf("dump_td_attributes lookup int32 failed");
        }
        break;
    case DATA_TYPE_UINT64:
        if (const auto value = list.uint64(name))
            std::printf("=%lld (uint64)", static_cast<long long>(*value));
        else
            std::printf("dump_td_attributes lookup int64 failed");
        break;
    case DATA_TYPE_STRING: {
        char* value = nullptr;
        // Read from the pair itself rather than by name; a failed read or a null pointer prints
        // "none".
        std::printf("=%s", nvpair_value_string(pair, &value) == 0 && value ? value : "none");
        break;
    }
    case DATA_TYPE_BYTE_ARRAY: {
        uchar_t* bytes = nullptr;
        uint_t count = 0;
        // The bytes stay part of the list, so they are not freed here.
        if (nvlist_lookup_byte_array(list.get(), name, &bytes, &count) != 0) {
            std::printf("dump_td_attributes lookup byte array failed");
            break;
        }
        std::printf(" (byte array) length=%u", count);
        for (uint_t i = 0; i < count; ++i)
            std::printf(" <0x%x>", bytes[i]);
        break;
    }
    case DATA_TYPE_STRING_ARRAY:
        if (const auto strings = list.string_array(name)) {
            std::printf(" (string array) count=%u", static_cast<unsigned>(strings->size()));
            // The views need not end in a null, so the length is passed along with the pointer.
            for (const auto text : *strings)
                std::printf("\n                <%.*s>", static_cast<int>(text.size()), text.data());
        } else {
            std::printf("dump_td_attributes lookup string array failed");
        }
        break;
    default:
        std::printf(" unsupported data type=%d for %s", static_cast<int>(type), name);
    }
}

} // namespace

void dump_upg_codes(std::uint32_t codes)
{
    std::printf("\n\t Upgrade failure codes:");
    for (const auto& failure : upgrade_failures) {
        // Several bits may be set at once, and each gives its own line; a code of 0 prints the
        // heading alone.
        if (codes & failure.bit)
            std::printf("\n\t\t %s", failure.name);
    }
}

void dump_td_attributes(nvlist_t* list)
{
    if (!list) {
        std::puts("  [empty nvlist]");
        return;
    }
    const AttrView view{list};
    bool any = false;
    // Passing null asks for the first pair, and passing the current pair asks for the next, until
    // null ends the walk.
    for (nvpair_t* pair = nvlist_next_nvpair(list, nullptr); pair;
         pair = nvlist_next_nvpair(list, pair)) {
        any = true;
        std::printf("           %s", nvpair_name(pair));
        dump_value(view, pair);
        std::printf("\n");
    }
    if (!any)
        std::puts("      [empty nvlist descriptor]");
}

} // namespace scoutprobe
