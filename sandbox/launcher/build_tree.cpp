/*
 * Locates the build from the running launcher's own place on disk and refuses at the first part
 * that does not exist, so a returned tree has passed every check.
 */
#include "build_tree.h"

#include "layout.h"
#include "refusal.h"

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

void require(const fs::path& path, const char* what)
{
    if (!fs::exists(path))
        throw Refusal(what + (": " + path.string()) + " is missing; build the install target");
}

} // namespace

BuildTree find_build_tree()
{
    // /b/sandbox/velmora-sandbox gives /b/sandbox, then /b, whatever the working directory is.
    const auto here = fs::read_symlink("/proc/self/exe").parent_path();
    const auto build = here.parent_path();
    BuildTree tree{build / "stage/usr", here / "velmora-init", here / "live"};

    require(tree.stage_usr, "the build's install tree");
    require(tree.init, "the sandbox's init");
    require(tree.live / "etc/passwd", "the live system's /etc");
    require(tree.stage_usr / zfs_fuse_in_stage / "zfs-fuse",
            "zfs-fuse, which ./run and ./check unpack,");
    return tree;
}

} // namespace velmora::sandbox
