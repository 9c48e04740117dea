// Every attribute of a discovered object as its name and its value, one per line.
#pragma once

#include <cstdint>

typedef struct nvlist nvlist_t;

namespace scoutprobe {

// The reasons why an installed instance cannot be upgraded, one per line after a heading.
void dump_upg_codes(std::uint32_t codes);

// The pairs of the list in their order; a null or empty list says so.
void dump_td_attributes(nvlist_t* list);

} // namespace scoutprobe
