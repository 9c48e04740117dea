// The library's implicit target: fdisk table, VTOC, root pool and file systems, with progress.
#pragma once

#include "options.h"

#include "velmora/attrs.h"

namespace foundrycheck {

int implicit_target(velmora::AttrList& list, const Options& opt);

} // namespace foundrycheck
