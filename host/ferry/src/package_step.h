// One step of the package system on a package image.
#pragma once

#include "failure.h"
#include "progress.h"
#include "velmora/attrs.h"

#include <optional>

namespace velmora::ferry {

std::optional<Failure> run_package_step(const AttrView& list, Progress& progress);

} // namespace velmora::ferry
