// Everything that the threads of one copy share.
#pragma once

#include "failure.h"
#include "metadata.h"
#include "mounts.h"
#include "plan.h"
#include "progress.h"
#include "work_pool.h"

namespace velmora::ferry {

struct CopyJob {
    Plan plan;
    MountTable mounts;
    Progress& progress;
    FailureSlot failure;
    TargetFacts target;
    WorkPool& pool;
};

} // namespace velmora::ferry
