// Owner, mode, extended attributes and times: what an entry keeps besides its contents. They are
// set in that order, because a change of owner clears the set-id bits and file capabilities.
#pragma once

#include "failure.h"
#include "plan.h"

#include <sys/types.h>

#include <atomic>
#include <optional>
#include <string>

namespace velmora::ferry {

// What a copy knows of how its target makes new entries.
class TargetFacts {
public:
    TargetFacts();
    // Whether a new entry made with these bits already has the owner and mode of the source.
    bool owner_matches(const Status& status) const;
    bool mode_matches(const Status& status) const;
    // Extended attributes are tried until the target says it has none.
    bool has_xattrs() const { return xattrs_.load(std::memory_order_relaxed); }
    void lacks_xattrs() { xattrs_.store(false, std::memory_order_relaxed); }

private:
    uid_t uid_;
    gid_t gid_;
    std::optional<mode_t> umask_;
    std::atomic<bool> xattrs_{true};
};

// One side of a copy: an open file, or a path for an entry that is not opened (links, nodes,
// folders).
struct Side {
    int fd = -1;
    std::string path;
};

// Sets the metadata of `to` from `status` and from the extended attributes of `from`. A new
// entry's owner and mode are left alone where they already match.
std::optional<Failure> set_metadata(const Side& from, const Side& to, const Status& status,
                                    TargetFacts& target);

} // namespace velmora::ferry
