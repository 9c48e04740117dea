// The contents of a regular file, copied from one open file into another with the holes left as
// holes.
#pragma once

#include "failure.h"
#include "plan.h"
#include "progress.h"

#include <optional>
#include <string>

namespace velmora::ferry {

struct DataCopy {
    int from;
    int to;
    const std::string& source; // their paths, for a failure
    const std::string& target;
};

// Copies until the end of the source, adding the bytes written to the progress.
std::optional<Failure> copy_data(const DataCopy& files, const Status& status, Progress& progress);

// The bytes of data that a file holds, as far as its status tells: what the progress counts.
std::uint64_t data_bytes(const Status& status);

} // namespace velmora::ferry
