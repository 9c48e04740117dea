// The names that the installing screen's debug lines give to milestones, callback types and the
// value types of the install attribute list.
#pragma once

#include <cstdint>

namespace velmora::installing {

const char* milestone_name(int32_t milestone);
const char* callback_type_name(int32_t callback_type);

// libnvpair's own enumerator name for a data type, or "DATA_TYPE_UNKNOWN".
const char* get_data_type_str(int data_type);

} // namespace velmora::installing
