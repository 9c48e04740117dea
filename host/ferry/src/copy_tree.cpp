/*
 * Copies a source tree onto a target in four rounds on a pool of threads: scan the source into a
 * plan, make folders and copy their entries, add the hard links, then finish the folders. The
 * calling thread waits for the pool between rounds, and each round relies on the one before being
 * complete. In the scan each task fills its own folder's entries; settle_plan then adjusts the
 * plan while no task runs, and later rounds only read it. Tasks report errors to the shared
 * failure slot and look at it before doing more work, so one failure brings the whole copy to an
 * early end.
 */
#include "copy_tree.h"

#include "data_copy.h"
#include "entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <utility>

namespace velmora::ferry {
namespace {

using namespace std::chrono_literals;

// Passed to each wait together with tick, so that the caller's tick can run while a long round is
// under way.
constexpr auto tick_interval = 200ms;
// A folder's files go out in batches, so that a large folder keeps several threads busy.
constexpr std::size_t batch_entries = 48;
// 8 << 20 is 8388608 bytes, or 8 MiB.
constexpr std::uint64_t batch_bytes = 8 << 20;
constexpr std::size_t folders_per_task = 32;
constexpr std::size_t links_per_task = 64;

// Owns two descriptors and closes them on every way out of a function. A -1 marks a side that is
// not open, and copying is ruled out because two owners would close the same descriptor twice.
class Folders {
public:
    Folders(int source, int target) : source_{source}, target_{target} {}
    ~Folders()
    {
        for (const int fd : {source_, target_}) {
            if (fd >= 0)
                close(fd);
        }
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;
    int source() const { return source_; }
    int target() const { return target_; }

private:
    int source_;
    int target_;
};

int open_folder(const std::string& path, int flags)
{
    return open(path.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
}

// Takes an empty failure as well, so that the result of a step can be passed straight in without a
// test.
void fail(CopyJob& job, std::optional<Failure> failure)
{
    if (failure)
        job.failure.set(std::move(*failure));
}

// --- Round 1: reading the source ---

void scan_folder(CopyJob& job, std::uint32_t index);

// What an entry becomes, by the mount table for the place it has.
void classify(CopyJob& job, const std::string& relative, Entry& entry)
{
    const Crossing crossing = job.mounts.at(job.plan.source_path(relative));
    // This comes before the folder test because a file can be a mount point too. A skipped folder
    // gets no Folder in the plan, so it is never scanned and its entry has no folder number to
    // follow.
    if (crossing == Crossing::skip) {
        entry.role = Role::mount_point;
        return;
    }
    if (!entry.status.is_directory())
        return;
    auto folder = std::make_unique<Folder>();
    folder->path = relative;
    folder->status = entry.status;
    entry.folder = job.plan.add_folder(std::move(folder));
    // The task takes the folder's number by value, because the entry itself is a local of
    // scan_folder and is moved after this call.
    job.pool.post([&job, index = entry.folder] { scan_folder(job, index); });
}

void scan_folder(CopyJob& job, std::uint32_t index)
{
    if (job.failure.failed())
        return;
    // The plan holds folders by pointer, so this reference stays good while other tasks add
    // theirs.
    Folder& folder = job.plan.folder(index);
    const std::string path = job.plan.source_path(folder.path);
    // O_NOFOLLOW makes the open fail if the folder has meanwhile been replaced by a symbolic link,
    // instead of scanning wherever that leads.
    const int fd = open_folder(path, O_RDONLY | O_NOFOLLOW);
    // On success the listing takes over fd, and closedir closes both. Only when fdopendir fails
    // does fd still need its own close.
    DIR* listing = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!listing) {
        fail(job, source_failure("read the folder", path, errno));
        if (fd >= 0)
            close(fd);
        return;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart. It is
    // therefore cleared before each call that follows other work.
    errno = 0;
    while (const dirent* found = readdir(listing)) {
        if (std::strcmp(found->d_name, ".") == 0 || std::strcmp(found->d_name, "..") == 0)
            continue;
        struct stat info {};
        if (fstatat(fd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) { // ENOENT: the running system removed it meanwhile
                fail(job, source_failure("read", join(path, found->d_name), errno));
                break;
            }
            errno = 0;
            continue;
        }
        Entry entry{found->d_name, Status::of(info)};
        classify(job, join(folder.path, entry.name), entry);
        folder.entries.push_back(std::move(entry));
        errno = 0;
    }
    if (errno != 0)
        fail(job, source_failure("read the folder", path, errno));
    closedir(listing);
}

// Files with several names are copied under the first name found and linked under the others;
// each is counted once.
void settle_plan(Plan& plan)
{
    // Device and inode together identify a file. If a/x and b/y share both and a/x comes first,
    // a/x stays a copy, b/y becomes a link to it, and the bytes are counted for a/x alone.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> first_names;
    for (const auto& folder : plan.folders) {
        for (Entry& entry : folder->entries) {
            // Mount points take no part: their contents are not copied, so their bytes must not
            // enter the total.
            if (entry.role != Role::copy || entry.status.is_directory())
                continue;
            if (entry.status.may_be_linked()) {
                const auto key = std::make_pair(entry.status.device, entry.status.inode);
                const std::string name = join(folder->path, entry.name);
                const auto [first, added] = first_names.try_emplace(key, name);
                if (!added) {
                    entry.role = Role::link;
                    plan.links.push_back({first->second, name});
                    continue;
                }
            }
            if (entry.status.is_regular())
                plan.bytes += data_bytes(entry.status);
        }
    }
}

// --- Round 2: making folders and copying what they hold ---

void fill_folder(CopyJob& job, std::uint32_t index);

// Copies the entries from begin up to but not including end. The range may have subfolders among
// them, which fill_folder has already made, so they are passed over.
void copy_batch(CopyJob& job, std::uint32_t index, std::size_t begin, std::size_t end)
{
    if (job.failure.failed())
        return;
    const Folder& folder = job.plan.folder(index);
    const Folders open_folders(open_folder(job.plan.source_path(folder.path), O_PATH),
                               open_folder(job.plan.target_path(folder.path), O_PATH));
    if (open_folders.source() < 0)
        return fail(job, source_failure("open", job.plan.source_path(folder.path), errno));
    if (open_folders.target() < 0)
        return fail(job, target_failure("open", job.plan.target_path(folder.path), errno));
    const Place place{open_folders.source(), open_folders.target(), folder};
    for (std::size_t i = begin; i < end && !job.failure.failed(); ++i) {
        const Entry& entry = folder.entries[i];
        if (!entry.status.is_directory())
            fail(job, copy_entry(job, place, entry));
    }
}

// A batch closes at whichever limit it reaches first. A hundred small files go out as 48, 48 and
// 4, while a first file of 10 MiB makes a batch of its own. Subfolders do not count towards either
// limit.
void post_batches(CopyJob& job, std::uint32_t index, const Folder& folder)
{
    std::size_t begin = 0;
    std::size_t count = 0;
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < folder.entries.size(); ++i) {
        const Entry& entry = folder.entries[i];
        if (entry.status.is_directory())
            continue;
        ++count;
        bytes += entry.status.size;
        if (count >= batch_entries || bytes >= batch_bytes) {
            job.pool.post(
                [&job, index, begin, end = i + 1] { copy_batch(job, index, begin, end); });
            begin = i + 1;
            count = 0;
            bytes = 0;
        }
    }
    // Posts what the limits left over; if only subfolders remain, there is no task to post.
    if (count > 0)
        job.pool.post([&job, index, begin, end = folder.entries.size()] {
            copy_batch(job, index, begin, end);
        });
}

// Makes the subfolders of one target folder and hands out the rest of its entries. The folder
// itself must exist already: the parent's task makes it before posting this one.
void fill_folder(CopyJob& job, std::uint32_t index)
{
    if (job.failure.failed())
        return;
    const Folder& folder = job.plan.folder(index);
    const std::string target = job.plan.target_path(folder.path);
    const int fd = open_folder(target, O_PATH);
    if (fd < 0)
        return fail(job, target_failure("open", target, errno));
    // Held only so that fd is closed on each return; making folders needs no source descriptor,
    // hence the -1.
    const Folders open_folders(-1, fd);
    const Place place{-1, fd, folder};
    for (const Entry& entry : folder.entries) {
        if (!entry.status.is_directory())
            continue;
        if (auto failure = make_folder(job, place, entry))
            return fail(job, std::move(failure));
        // A mount point is made but not entered, so it stays empty on the target.
        if (entry.role == Role::copy)
            job.pool.post([&job, child = entry.folder] { fill_folder(job, child); });
    }
    post_batches(job, index, folder);
}

// --- Rounds 3 and 4 ---

void link_batch(CopyJob& job, std::size_t begin, std::size_t end)
{
    // The first name of a link may lie in any folder, so this must not start until round 2 has
    // copied everything.
    for (std::size_t i = begin; i < end && !job.failure.failed(); ++i)
        fail(job, make_hard_link(job, job.plan.links[i]));
}

// Comes last because creating or linking a name in a folder changes that folder's modification
// time, which would undo an earlier finish.
void finish_folders(CopyJob& job, std::size_t begin, std::size_t end)
{
    for (std::size_t i = begin; i < end && !job.failure.failed(); ++i) {
        const Folder& folder = *job.plan.folders[i];
        // Mount points have no Folder of their own in the plan, so the folder that holds them
        // finishes them from the status in their entry.
        for (const Entry& entry : folder.entries) {
            if (entry.status.is_directory() && entry.role == Role::mount_point)
                fail(job, finish_folder(job, join(folder.path, entry.name), entry.status));
        }
        fail(job, finish_folder(job, folder.path, folder.status));
    }
}

// Cuts a count into ranges: 70 items at 32 a task give 0 to 32, 32 to 64 and 64 to 70. A count of
// 0 posts nothing, which is how copy_tree passes over a round after a failure.
template <typename Task>
void post_in_batches(CopyJob& job, std::size_t count, std::size_t per_task, Task task)
{
    for (std::size_t begin = 0; begin < count; begin += per_task)
        job.pool.post([&job, task, begin, end = std::min(count, begin + per_task)] {
            task(job, begin, end);
        });
}

} // namespace

// Returns nothing when the copy succeeded, or else the recorded failure. The tasks refer to job,
// so it must live until the last wait is over.
std::optional<Failure> copy_tree(CopyJob& job, const std::function<void()>& tick)
{
    struct stat root {};
    if (lstat(job.plan.source.c_str(), &root) != 0)
        return source_failure("read", job.plan.source, errno);
    // The top folder keeps an empty path, as the paths in the plan are relative to the source
    // root.
    auto folder = std::make_unique<Folder>();
    folder->status = Status::of(root);
    const std::uint32_t top = job.plan.add_folder(std::move(folder));

    job.pool.post([&job, top] { scan_folder(job, top); });
    // Scan tasks post further scan tasks, and the plan is complete only once these have run as
    // well.
    job.pool.wait(tick_interval, tick);
    if (job.failure.failed())
        return job.failure.get();
    // Settling needs the whole plan, since names of one file may be in distant folders. The total
    // must be known before round 2 begins to copy data, or progress would have nothing to measure
    // against.
    settle_plan(job.plan);
    job.progress.set_total(job.plan.bytes);

    job.pool.post([&job, top] { fill_folder(job, top); });
    job.pool.wait(tick_interval, tick);
    post_in_batches(job, job.failure.failed() ? 0 : job.plan.links.size(), links_per_task,
                    link_batch);
    job.pool.wait(tick_interval, tick);
    post_in_batches(job, job.failure.failed() ? 0 : job.plan.folders.size(), folders_per_task,
                    finish_folders);
    job.pool.wait(tick_interval, tick);
    return job.failure.get();
}

} // namespace velmora::ferry
