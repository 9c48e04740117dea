// Copies the install log onto the installed system, below var/sadm/system/logs/.
#include "state.h"
#include "velmora/command.h"
#include "velmora/runner.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace velmora::chronicle {
namespace {

constexpr int transferred = 0;
constexpr int failed = 2;
constexpr mode_t folder_mode = 0755;
// What a 1024-byte path buffer holds.
constexpr std::size_t path_bound = 1023;

bool is_folder(const std::string& path)
{
    DIR* folder = opendir(path.c_str());
    if (folder == nullptr)
        return false;
    closedir(folder);
    return true;
}

// Creates the folder with every missing parent.
bool make_folders(const std::string& path)
{
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = path.substr(0, end);
        if (mkdir(part.c_str(), folder_mode) != 0 && !is_folder(part))
            return false;
        if (end == std::string::npos || end + 1 == path.size())
            return true;
    }
}

// The folder that receives the log, made when it is missing. A path too long for its buffer
// fails rather than making a folder of a cut name.
std::optional<std::string> log_folder(const char* destination_root)
{
    std::string folder = std::string{destination_root} + "/var/sadm/system/logs/";
    if (folder.size() <= path_bound && (is_folder(folder) || make_folders(folder)))
        return folder;
    debug.print(LS_DBGLVL_ERR, "Couldn't create target directory %s\n", folder.c_str());
    return std::nullopt;
}

std::optional<std::string_view> log_file_name(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        debug.print(LS_DBGLVL_ERR, "Couldn't determine log file name\n");
        return std::nullopt;
    }
    const std::string_view name = path.substr(slash + 1);
    debug.print(LS_DBGLVL_INFO, "Extracted log file name: %.*s\n", static_cast<int>(name.size()),
                name.data());
    return name;
}

// The source root is put in front of the log file's own path as it stands: no separator goes
// between them. A command too long for its buffer is never run, cut or whole.
bool copy_log(const char* source_root, std::string_view path, const std::string& folder,
              std::string_view name)
{
    const std::string source = std::string{source_root} + std::string{path};
    const std::string target = folder + std::string{name};
    const std::string no_room = "strlcat failed: " + std::string{std::strerror(E2BIG)} + "\n";
    const RunnerVoice voice{debug, "ls cmd: %s\n", " stderr:%s", no_room.c_str()};

    // The built-in name stands in /tmp, where anybody may have planted a link to a file of ours:
    // a link is copied as a link, never followed.
    const bool builtin = path.data() == builtin_log_file;
    const Command copy{builtin ? "/bin/cp -P %s %s" : "/bin/cp %s %s", source, target};
    const int status = run_command(copy, voice);
    if (succeeded(status))
        return true;
    // -1: it never ran, or its status could not be collected.
    if (status != -1)
        debug.print(LS_DBGLVL_WARN, " command failed: err=%d\n", status);
    debug.print(LS_DBGLVL_ERR, "Transfer of log file failed\n");
    return false;
}

} // namespace
} // namespace velmora::chronicle

int ls_transfer(const char* source_root, const char* destination_root)
{
    using namespace velmora::chronicle;
    if (source_root == nullptr || destination_root == nullptr)
        return failed;
    const auto folder = log_folder(destination_root);
    if (!folder)
        return failed;
    const std::string_view path = state().log_path.load();
    const auto name = log_file_name(path);
    if (!name)
        return failed;
    return copy_log(source_root, path, *folder, *name) ? transferred : failed;
}
