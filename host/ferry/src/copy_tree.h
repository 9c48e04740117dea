// A copy of one file system tree, in four rounds, each spread over the pool's threads:
//   1. read the source's folders into the plan;
//   2. make the folders, then the files, links and nodes inside them, as soon as a folder exists;
//   3. give files with several names their further names;
//   4. give each folder its metadata, now that nothing more is made inside it.
#pragma once

#include "copy_job.h"

#include <functional>

namespace velmora::ferry {

// Runs the copy that the job's plan roots name; `tick` runs on the calling thread meanwhile.
// Answers the first failure, if any.
std::optional<Failure> copy_tree(CopyJob& job, const std::function<void()>& tick);

} // namespace velmora::ferry
