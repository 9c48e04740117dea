// What every module of the orchestrator shares: its result code and its voice in the logs.
#pragma once

#include "orchestrator_api.h"
#include "velmora/debug.h"

#include <cstdint>

namespace velmora::maestral {

// Debug and install-log lines of the orchestrator hold at most this many characters.
inline constexpr std::size_t text_bound = 1024;

inline constexpr DebugWriter om_debug{"OM", text_bound};

// The library-wide result code.
void set_errno(std::int16_t code);
inline void clear_errno()
{
    set_errno(OM_SUCCESS);
}

// The answer of a call that refuses with -1 and keeps the code for om_get_error.
inline int refuse(std::int16_t code)
{
    set_errno(code);
    return -1;
}

} // namespace velmora::maestral
