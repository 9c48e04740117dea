// Making one entry of the plan on the target, by its kind.
#pragma once

#include "copy_job.h"

namespace velmora::ferry {

// Where an entry lies: the open folders that hold it on both sides (opened with O_PATH), and
// the folder of the plan.
struct Place {
    int source_folder;
    int target_folder;
    const Folder& folder;
};

// A file, link, node or mount-point file, with all its metadata. Folders are made empty by
// make_folder and get their metadata once everything inside them exists.
std::optional<Failure> copy_entry(CopyJob& job, const Place& place, const Entry& entry);

// An empty folder, with a mode that lets the copy fill it.
std::optional<Failure> make_folder(CopyJob& job, const Place& place, const Entry& entry);

// The metadata of a folder that the copy has filled, or of an empty mount point.
std::optional<Failure> finish_folder(CopyJob& job, const std::string& relative,
                                     const Status& status);

// A further name of a file that is already on the target.
std::optional<Failure> make_hard_link(CopyJob& job, const HardLink& link);

} // namespace velmora::ferry
