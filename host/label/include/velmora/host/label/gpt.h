// Whether a disk carries a GPT: its header in sector 1, or its backup in the last sector.
#pragma once

#include "velmora/host/label/byte_source.h"

namespace velmora::host {

struct GptCopies {
    bool primary = false;
    bool backup = false;

    bool any() const { return primary || backup; }
};

// Looks for the header signature of each copy. It does not check the copies' checksums: a copy
// that a tool could still repair from the other counts as there.
GptCopies find_gpt(const ByteSource& disk);

} // namespace velmora::host
