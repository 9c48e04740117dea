// zpool: the host's pool command, in front of zfs-fuse's own.
//
// Devices go by their bare names (c0t0d0s0) both ways. A pool is imported from the machine's
// disks unless a folder is named. A pool that a swap or dump device lies in is not destroyed or
// exported. Volumes get their device links when their pool is imported, and lose them with it.
#include "zfs_fuse.h"

#include "velmora/host/support/process.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace velmora::host;

// Subcommands whose arguments name devices.
bool takes_devices(const std::string& subcommand)
{
    static const std::vector<std::string> names = {"create",  "add",    "attach",  "detach",
                                                   "replace", "online", "offline", "labelclear",
                                                   "remove",  "clear"};
    return std::find(names.begin(), names.end(), subcommand) != names.end();
}

// The last argument that is not an option: the pool, for destroy and export.
std::string pool_argument(const std::vector<std::string>& args)
{
    const auto word = std::find_if(args.rbegin(), args.rend(),
                                   [](const std::string& w) { return !w.starts_with("-"); });
    return word != args.rend() ? *word : std::string{};
}

bool names_folder(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "-d") != args.end();
}

std::vector<std::string> real_command(const std::string& subcommand,
                                      const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {real_zpool, subcommand};
    if (subcommand == "import" && !names_folder(args)) {
        argv.push_back("-d");
        argv.push_back("/dev/dsk");
    }
    for (const auto& word : args)
        argv.push_back(takes_devices(subcommand) && is_bare_device_name(word) ? disk_devices + word
                                                                              : word);
    return argv;
}

int refuse_if_held(const std::string& subcommand, const std::vector<std::string>& args)
{
    const std::string pool = pool_argument(args);
    if (pool.empty())
        return 0;
    const std::string holder = holder_of(pool);
    if (holder.empty())
        return 0;
    std::fprintf(stderr, "cannot %s '%s': pool is busy (%s)\n", subcommand.c_str(), pool.c_str(),
                 holder.c_str());
    return 1;
}

// zfs-fuse's destroy does not always get its data sets unmounted before it looks whether the
// pool is in use, and then refuses a pool that nothing holds; unmounted first, it never does.
void unmount_data_sets(const std::string& pool, bool force)
{
    const auto listed =
        run_program({real_zfs, "list", "-H", "-r", "-o", "name,mounted,mountpoint", pool},
                    ProgramOutput::quiet);
    std::vector<std::pair<std::string, std::string>> mounted; // mount point, name
    std::size_t start = 0;
    const std::string& text = listed.output;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        const auto first = line.find('\t');
        const auto second = line.find('\t', first + 1);
        if (first != std::string::npos && second != std::string::npos &&
            line.substr(first + 1, second - first - 1) == "yes")
            mounted.emplace_back(line.substr(second + 1), line.substr(0, first));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The deepest mount point first, whatever the data sets' names.
    std::sort(mounted.begin(), mounted.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [point, name] : mounted) {
        std::vector<std::string> argv = {real_zfs, "unmount"};
        if (force)
            argv.emplace_back("-f");
        argv.push_back(name);
        run_program(argv, ProgramOutput::quiet);
    }
}

bool pool_exists(const std::string& pool)
{
    return run_program({real_zpool, "list", pool}, ProgramOutput::quiet).status == 0;
}

// zfs-fuse lets go of a data set's mount a moment after the unmount returns, and until then
// calls a pool that nothing holds busy. So the request is tried quietly for a while, as long as
// the pool is there; the last try speaks for itself.
ProgramRun end_pool(const std::string& subcommand, const std::vector<std::string>& args)
{
    using namespace std::chrono_literals;
    constexpr auto patience = 10s;
    constexpr auto longest_pause = 500ms;
    const std::string pool = pool_argument(args);
    const bool destroying = subcommand == "destroy";
    const bool force = std::find(args.begin(), args.end(), "-f") != args.end();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (std::chrono::milliseconds pause = 10ms;; pause = std::min(pause * 2, longest_pause)) {
        if (destroying)
            unmount_data_sets(pool, force);
        auto run = run_program(real_command(subcommand, args), ProgramOutput::quiet);
        if (run.status == 0)
            return run;
        if (!pool_exists(pool) || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(pause);
    }
    return run_program(real_command(subcommand, args), ProgramOutput::captured);
}

void drop_links(const std::string& pool)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::string("/dev/zvol/dsk/") + pool, ignored);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return exit_status_of(run_program({real_zpool}).status);
    const std::string subcommand = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);

    const bool ends_pool = subcommand == "destroy" || subcommand == "export";
    if (ends_pool && refuse_if_held(subcommand, args) != 0)
        return 1;

    const auto run = ends_pool
                         ? end_pool(subcommand, args)
                         : run_program(real_command(subcommand, args), ProgramOutput::captured);
    const std::string shown = show_bare_device_names(run.output);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);

    if (run.status == 0) {
        if (ends_pool)
            drop_links(pool_argument(args));
        if (subcommand == "import" || subcommand == "create")
            link_volumes();
    }
    return exit_status_of(run.status);
}
