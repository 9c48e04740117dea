// A system's zone index and the scratch environments mounted from it.
#pragma once

#include "host/instzones.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::host::zones {

struct Zone {
    std::string name;
    zone_state_t state = ZONE_STATE_CONFIGURED; // as the index says
    std::string path;                           // the zone path, as the index says
};

// The non-global zones that root/etc/zones/index lists; a line that cannot be read is passed
// over, as the host's own tools pass it over.
std::vector<Zone> read_index(const std::string& root);

// A mounted scratch environment: the zone's root, and the alternate root it is seen at.
struct Scratch {
    std::string name;
    std::string zone_root;
    std::string alternate_root;
};

std::string scratch_name(const std::string& zone);
std::optional<Scratch> find_scratch(const std::string& name);
// Records the environment in place of any of the same name.
void record_scratch(const Scratch& scratch);
void remove_scratch(const std::string& name);
// Removes every environment mounted below the root.
void remove_scratches_below(const std::string& alternate_root);

} // namespace velmora::host::zones
