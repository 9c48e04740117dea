/*
 * Keeps the folders that scan threads find and builds paths for them. One mutex guards the folder
 * list; paths stay relative in the plan and get a root only in source_path() and target_path().
 */
#include "plan.h"

namespace velmora::ferry {
namespace {

std::string under(const std::string& root, const std::string& relative)
{
    if (relative.empty())
        return root;
    // The root "/" already ends in its slash: "/" and "usr" give "/usr", "/a" and "usr" give
    // "/a/usr".
    return root == "/" ? "/" + relative : root + "/" + relative;
}

} // namespace

Status Status::of(const struct stat& info)
{
    Status status;
    status.mode = info.st_mode;
    status.uid = info.st_uid;
    status.gid = info.st_gid;
    status.links = static_cast<std::uint32_t>(info.st_nlink);
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.blocks = static_cast<std::uint64_t>(info.st_blocks);
    status.device = info.st_dev;
    status.inode = info.st_ino;
    status.rdev = info.st_rdev;
    status.atime = info.st_atim;
    status.mtime = info.st_mtim;
    return status;
}

std::uint32_t Plan::add_folder(std::unique_ptr<Folder> folder)
{
    const std::lock_guard lock(mutex_);
    folders.push_back(std::move(folder));
    return static_cast<std::uint32_t>(folders.size() - 1);
}

Folder& Plan::folder(std::uint32_t index)
{
    const std::lock_guard lock(mutex_);
    // The reference stays good after the lock is released: the vector holds pointers, so its
    // growth in add_folder() does not move the Folder.
    return *folders[index];
}

std::string Plan::source_path(const std::string& relative) const
{
    return under(source, relative);
}

std::string Plan::target_path(const std::string& relative) const
{
    return under(target, relative);
}

std::string join(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace velmora::ferry
