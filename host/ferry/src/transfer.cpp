// TM_perform_transfer: reads the transfer list and carries out its copy or package step.
#include "copy_tree.h"
#include "ferry.h"
#include "package_step.h"
#include "velmora/attrs.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <system_error>

namespace velmora::ferry {
namespace {

// The copy waits on the target's file system, not on the processors: more threads than cores
// keep more of its requests in flight.
constexpr unsigned copy_threads = 16;
// Room for the longest progress text: a 64-bit byte count has at most 14 digits in MiB, which
// makes under 60 characters.
constexpr std::size_t text_size = 128;
constexpr std::uint64_t mebibyte = 1 << 20;

Failure invalid(const std::string& text)
{
    return {TM_E_INVALID_ATTRS, text};
}

// An existing folder by its resolved absolute path.
std::optional<std::string> resolved_folder(std::string_view given)
{
    // realpath() removes links, "." and "..", so is_within() can compare the results as plain
    // text. A path that is missing or not a folder gives no value.
    char resolved[PATH_MAX];
    struct stat info {};
    if (!realpath(std::string(given).c_str(), resolved) || stat(resolved, &info) != 0 ||
        !S_ISDIR(info.st_mode))
        return std::nullopt;
    return std::string(resolved);
}

bool is_within(const std::string& path, const std::string& folder)
{
    // The slash after the prefix keeps siblings apart: "/srv/newer" starts with "/srv/new" but has
    // 'e' at that place. "/" needs its own case, since in "/usr" the character after the prefix is
    // 'u'.
    return folder == "/" || path == folder ||
           (path.starts_with(folder) && path[folder.size()] == '/');
}

// Checks the list and sets both roots, which are written only when every check has passed.
std::optional<Failure> copy_roots(const AttrView& list, std::string& source, std::string& target)
{
    const auto action = list.uint32(TM_CPIO_ACTION);
    // The action may be left out; only one that is given and differs from TM_CPIO_ENTIRE is
    // refused.
    if (action && *action != TM_CPIO_ENTIRE)
        return invalid("unknown copy action " + std::to_string(*action));
    const auto from = list.string(TM_CPIO_SRC_MNTPT);
    const auto to = list.string(TM_CPIO_DST_MNTPT);
    if (!from || !to)
        return invalid("a copy needs " TM_CPIO_SRC_MNTPT " and " TM_CPIO_DST_MNTPT);
    const auto source_folder = resolved_folder(*from);
    const auto target_folder = resolved_folder(*to);
    if (!source_folder)
        return invalid("no folder to copy from at " + std::string(*from));
    if (!target_folder)
        return invalid("no folder to copy into at " + std::string(*to));
    // Only a source in or equal to the target is refused. The other way round is the usual case:
    // "/" goes into "/a", and the mount table is given the target so that the copy skips it.
    if (is_within(*source_folder, *target_folder))
        return invalid("cannot copy " + *source_folder + " into " + *target_folder);
    source = *source_folder;
    target = *target_folder;
    return std::nullopt;
}

void copy_progress(Progress& progress)
{
    char text[text_size];
    std::snprintf(text, sizeof text, "Copying the system: %llu of %llu MiB",
                  static_cast<unsigned long long>(progress.done() / mebibyte),
                  static_cast<unsigned long long>(progress.total() / mebibyte));
    progress.report(text);
}

std::optional<Failure> run_copy(const AttrView& list, Progress& progress)
{
    std::string source;
    std::string target;
    if (auto failure = copy_roots(list, source, target))
        return failure;
    // The first report goes out even though no total is known yet: it shows 0 percent.
    progress.report("Preparing the copy");
    WorkPool pool(copy_threads);
    CopyJob job{{}, MountTable::of_this_process(target), progress, {}, {}, pool};
    job.plan.source = source;
    job.plan.target = target;
    if (auto failure = copy_tree(job, [&] { copy_progress(progress); }))
        return failure;
    progress.finish("The system is copied");
    return std::nullopt;
}

std::optional<Failure> run_transfer(nvlist_t* attrs, Progress& progress)
{
    if (!attrs)
        return invalid("no transfer list");
    const AttrView list(attrs);
    const auto mechanism = list.uint32(TM_ATTR_MECHANISM);
    // A package step may leave the mechanism out, as its action identifies it. A mechanism stored
    // as another type than uint32 reads as absent here.
    if (!mechanism && !list.has(TM_KPX_ACTION))
        return invalid("a transfer list without " TM_ATTR_MECHANISM);
    if (!mechanism || *mechanism == TM_MECHANISM_KPX)
        return run_package_step(list, progress);
    if (*mechanism == TM_MECHANISM_CPIO)
        return run_copy(list, progress);
    return invalid("unknown transfer mechanism " + std::to_string(*mechanism));
}

std::optional<Failure> guarded(nvlist_t* attrs, Progress& progress)
{
    // The caller is behind a C interface, so exceptions become failure codes here. The handlers
    // run from the special to the general, because std::exception would also catch the first two.
    try {
        return run_transfer(attrs, progress);
    } catch (const std::bad_alloc&) {
        return Failure{TM_E_NO_MEMORY, "out of memory"};
    } catch (const std::system_error& error) {
        // This is the error std::thread gives when the system has no room for another thread, so
        // it counts as a shortage of memory and not as a fault of the source.
        const bool threads = error.code() == std::errc::resource_unavailable_try_again;
        return Failure{threads ? TM_E_NO_MEMORY : TM_E_SOURCE, error.what()};
    } catch (const std::exception& error) {
        return Failure{TM_E_SOURCE, error.what()};
    }
}

} // namespace
} // namespace velmora::ferry

extern "C" int TM_perform_transfer(nvlist_t* attrs, TM_progress_cb callback)
{
    using namespace velmora::ferry;
    Progress progress(callback);
    const auto failure = guarded(attrs, progress);
    if (!failure)
        return TM_SUCCESS;
    // The text goes to standard error as well, so a caller without a callback still leaves a trace
    // of the reason.
    const std::string text = "Transfer failed: " + failure->text;
    std::fprintf(stderr, "libferry: %s\n", text.c_str());
    progress.fail(text);
    return failure->code;
}
