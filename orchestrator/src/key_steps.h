// Keys added to a target list one after another, each with the line that its failure writes.
#pragma once

#include "om_misc.h"

#include <span>

namespace velmora::maestral {

struct KeyStep {
    bool added;
    const char* failure;
};

// True when every key went in; else the first failure's line goes to the install log.
inline bool all_added(std::span<const KeyStep> steps)
{
    for (const auto& step : steps) {
        if (!step.added) {
            om_debug.log("%s", step.failure);
            return false;
        }
    }
    return true;
}

} // namespace velmora::maestral
