// One target of a chosen type, created or released.
#pragma once

#include "options.h"

#include "velmora/attrs.h"

namespace foundrycheck {

// The target of the type letter: its type line, its checks, its keys and the library's answer.
int typed_target(velmora::AttrList& list, const Options& opt, char letter);

} // namespace foundrycheck
