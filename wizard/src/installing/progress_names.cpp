/*
 * Translates numeric milestones, callback types and nvpair data types into names for the log.
 * Milestones and callback types are looked up by position in a table, data types by searching
 * value and name pairs. Every lookup falls back to a fixed text for a number it does not know, so
 * callers can print the result without a null check. The returned pointers refer to string
 * literals and must not be freed.
 */
#include "installing/progress_names.h"

#include "velmora/nvpair.h"

#include <array>
#include <utility>

namespace velmora::installing {
namespace {

constexpr const char* unknown = "UNKNOWN";

// The position is the milestone's number, so the order matters: 7 gives "OM_SOFTWARE_UPDATE". An
// entry inserted or moved would silently rename those after it.
constexpr std::array milestones{
    "OM_DISK_DISCOVERY",     "OM_PARTITION_DISCOVERY",
    "OM_SLICE_DISCOVERY",    "OM_UPGRADE_TARGET_DISCOVERY",
    "OM_INSTANCE_DISCOVERY", "OM_TARGET_INSTANTIATION",
    "OM_UPGRADE_CHECK",      "OM_SOFTWARE_UPDATE",
    "OM_POSTINSTAL_TASKS",
};

// Also indexed by number, starting at 0.
constexpr std::array callback_types{
    "OM_TARGET_TARGET_DISCOVERY",
    "OM_SYSTEM_VALIDATION",
    "OM_INSTALL_TYPE",
    "OM_UPGRADE_TYPE",
};

// Spelt from the enumerators themselves, so that a name cannot drift from its value.
#define DATA_TYPE(name)                                                                            \
    std::pair                                                                                      \
    {                                                                                              \
        name, #name                                                                                \
    }
// Pairs carry their own value, so order and gaps between the numbers do not matter here. The
// stringizing operator keeps the enumerator's spelling as text.
constexpr std::array data_types{
    DATA_TYPE(DATA_TYPE_BOOLEAN),       DATA_TYPE(DATA_TYPE_BYTE),
    DATA_TYPE(DATA_TYPE_INT16),         DATA_TYPE(DATA_TYPE_UINT16),
    DATA_TYPE(DATA_TYPE_INT32),         DATA_TYPE(DATA_TYPE_UINT32),
    DATA_TYPE(DATA_TYPE_INT64),         DATA_TYPE(DATA_TYPE_UINT64),
    DATA_TYPE(DATA_TYPE_STRING),        DATA_TYPE(DATA_TYPE_BYTE_ARRAY),
    DATA_TYPE(DATA_TYPE_INT16_ARRAY),   DATA_TYPE(DATA_TYPE_UINT16_ARRAY),
    DATA_TYPE(DATA_TYPE_INT32_ARRAY),   DATA_TYPE(DATA_TYPE_UINT32_ARRAY),
    DATA_TYPE(DATA_TYPE_INT64_ARRAY),   DATA_TYPE(DATA_TYPE_UINT64_ARRAY),
    DATA_TYPE(DATA_TYPE_STRING_ARRAY),  DATA_TYPE(DATA_TYPE_HRTIME),
    DATA_TYPE(DATA_TYPE_NVLIST),        DATA_TYPE(DATA_TYPE_NVLIST_ARRAY),
    DATA_TYPE(DATA_TYPE_BOOLEAN_VALUE), DATA_TYPE(DATA_TYPE_INT8),
    DATA_TYPE(DATA_TYPE_UINT8),         DATA_TYPE(DATA_TYPE_BOOLEAN_ARRAY),
    DATA_TYPE(DATA_TYPE_INT8_ARRAY),    DATA_TYPE(DATA_TYPE_UINT8_ARRAY),
};
#undef DATA_TYPE

// The sign is tested before the cast to size_t, and the table's size comes from its type. With the
// nine milestones, 8 gives the last name, while -1 and 9 give "UNKNOWN".
template <size_t N>
const char* name_at(const std::array<const char*, N>& names, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : unknown;
}

} // namespace

const char* milestone_name(int32_t milestone)
{
    return name_at(milestones, milestone);
}

const char* callback_type_name(int32_t callback_type)
{
    return name_at(callback_types, callback_type);
}

const char* get_data_type_str(int data_type)
{
    // A linear search; the first matching value wins.
    for (const auto& [value, name] : data_types)
        if (value == data_type)
            return name;
    return "DATA_TYPE_UNKNOWN";
}

} // namespace velmora::installing
