// The partition types that may be created, with the word their debug line carries.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora::maestral {

struct PartitionType {
    std::uint8_t id;
    const char* word; // ends with a blank when not empty
    int content_type;
};

// The row for an accepted type, or nothing.
std::optional<PartitionType> creatable_type(std::uint8_t id);

} // namespace velmora::maestral
