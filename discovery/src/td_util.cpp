// Device names of an installed system on the running one: the installed system's /dev link leads
// to a physical path, which the host's device-information library, the running system's own /dev
// links, or the device-map scripts and table translate.
#include "td_api.h"
#include "td_lib.h"

#include "velmora/command.h"
#include "velmora/runner.h"
#include "velmora/tmpfile.h"

#include "ls_api.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using velmora::scout::tdmg;

// Limits in bytes: link_limit for a link's text and for the path built in td_map_to_effective_dev,
// install_buffer for mapped names, script_limit for a device-map command and for a table line,
// nawk_limit for a map script's command.
constexpr std::size_t link_limit = 256;
constexpr std::size_t install_buffer = 1024;
constexpr std::size_t script_limit = 999;
constexpr std::size_t nawk_limit = 511;
constexpr const char* devmap_scripts = "/usr/sadm/install/devmap_scripts";
constexpr const char* map_folder = "/tmp";
constexpr const char* map_table = "devmap_table";
constexpr const char* map_script_prefix = "physdevmap.nawk.";
// A name in one of these folders is a link that physical_link takes as it is. Names elsewhere may
// need a second step.
constexpr std::array<std::string_view, 5> device_folders{"/dev/dsk/", "/dev/rdsk/", "/dev/vx/dsk/",
                                                         "/dev/vx/rdsk/", "/dev/md/"};

using MapFunction = int (*)(const char*, const char*, char*, size_t);

// What earlier calls found out, kept for the life of the process. The library lookup and the
// device-map scripts are each tried once, and when table_missing and scripts_missing are both set,
// td_map_old_device_to_new gives up at once.
struct Mapping {
    bool lookup_done = false;
    MapFunction target2install = nullptr;
    bool scripts_run = false;
    bool table_missing = false;
    bool scripts_missing = false;
    std::optional<std::string> exempt_swapfile;
    std::optional<std::string> exempt_swapdisk;
};
Mapping state;

// readlink adds no terminator, so the string is built from the returned length. A link longer than
// 256 bytes comes back cut to that size.
std::optional<std::string> read_link(const std::string& path)
{
    std::array<char, link_limit + 1> text{};
    const auto length = readlink(path.c_str(), text.data(), link_limit);
    if (length < 0)
        return std::nullopt;
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// The terminator has to fit as well: a buffer of 256 takes 255 characters. When the text doesn't
// fit, the buffer is left untouched, and callers turn false into their own failure code.
bool put(char* result, std::size_t size, const std::string& text)
{
    if (result == nullptr || text.size() >= size)
        return false;
    std::memcpy(result, text.c_str(), text.size() + 1);
    return true;
}

// Returns the position of the slash where the absolute path begins after leading "./" and "../"
// parts. For "../../devices/x" the last such slash is at 5, and the text from there is
// "/devices/x". Without such a prefix the answer is 0 and the whole text is used.
std::size_t find_abs_path(std::string_view path)
{
    std::size_t at = 0;
    std::optional<std::size_t> last_slash;
    for (;;) {
        if (path.substr(at).starts_with("./")) {
            last_slash = at + 1;
            at += 2;
        } else if (path.substr(at).starts_with("../")) {
            last_slash = at + 2;
            at += 3;
        } else {
            return last_slash.value_or(0);
        }
    }
}

// Both mapping functions, or none: a library that offers only one of them is not used.
void look_up_mapping()
{
    if (state.lookup_done)
        return;
    // Set before the attempt, so a missing library is not searched for again on every call.
    state.lookup_done = true;
    void* library = dlopen("libdevinfo.so.1", RTLD_LAZY);
    if (library == nullptr)
        library = dlopen("/lib/libdevinfo.so.1", RTLD_LAZY);
    if (library == nullptr)
        return;
    void* to_install = dlsym(library, "devfs_target2install");
    void* to_target = dlsym(library, "devfs_install2target");
    if (to_install == nullptr || to_target == nullptr) {
        dlclose(library);
        return;
    }
    // Only this direction is called. devfs_install2target merely has to exist. The library stays
    // open because the pointer leads into its code.
    state.target2install = reinterpret_cast<MapFunction>(to_install);
}

bool in_device_folder(std::string_view name)
{
    for (const auto folder : device_folders) {
        if (name.starts_with(folder))
            return true;
    }
    return false;
}

// The link text that leads to the physical path, from the installed system's /dev.
std::optional<std::string> physical_link(const std::string& root, const std::string& name)
{
    // Reads the link below the installed system's root. A name in a device folder, or a link that
    // can't be read, is answered here.
    auto link = read_link(root + name);
    if (!link || in_device_folder(name))
        return link;
    // A link directly in /dev climbs one level, while one in /dev/dsk climbs two. The extra "../"
    // turns "../devices/x" into "../../devices/x", the form that td_map_node_to_devlink compares
    // with the links in /dev/dsk.
    if (link->starts_with("../devices/"))
        return "../" + *link;
    // Here the link names another entry of /dev, such as "../dev/dsk/c0t0d0s0" or "dsk/c0t0d0s0".
    // Both lead to a second read, of /dev/dsk/c0t0d0s0 below the root.
    std::string rest = *link;
    if (rest.starts_with("../dev/"))
        rest.erase(0, std::strlen("../dev/"));
    return read_link(root + "/dev/" + rest);
}

// Only a regular file of the effective user that nobody else may write is taken from /tmp:
// anyone can put a file there, and it would run as root.
bool trusted_file(int fd)
{
    // fstat looks at the file already open, so the answer belongs to that file even if its name is
    // replaced meanwhile.
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
           (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool trusted_entry(const std::string& path)
{
    // O_NOFOLLOW makes a final link fail to open, and O_NONBLOCK keeps a FIFO of that name from
    // holding the call until a writer appears.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool trusted = trusted_file(fd);
    close(fd);
    return trusted;
}

struct DirClose {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirClose>;

// The visitor returns false to end the walk early, and the function still returns true then. False
// means only that the folder could not be opened. Entries come in the order readdir gives them,
// which is not sorted.
template <typename Visit>
bool each_entry(const std::string& folder, Visit visit)
{
    const Dir dir{opendir(folder.c_str())};
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && !visit(name))
            break;
    }
    return true;
}

// 0, or the status that made the run fail.
int run_devmap_scripts()
{
    tdmg.print(LS_DBGLVL_INFO, "Running devmap scripts...\n");
    // Starts as failure and is set by each script that runs, so a folder that exists but holds no
    // entry ends with 1.
    int failure = 1;
    bool any = false;
    const bool opened = each_entry(devmap_scripts, [&](const std::string& name) {
        any = true;
        const velmora::Command command{"%s %s", std::string(devmap_scripts) + "/" + name,
                                       std::string(td_get_rootdir())};
        // A command that is too long is refused whole instead of being run cut short, and it ends
        // the walk with -1, as does a command that could not be run.
        if (command.text().size() > script_limit || !command.fits()) {
            tdmg.print(LS_DBGLVL_WARN, "popen(3C) for command %s failed\n", command.c_str());
            failure = -1;
            return false;
        }
        const int status = td_safe_system(command.c_str(), 1);
        if (status < 0) {
            tdmg.print(LS_DBGLVL_WARN, "popen(3C) for command %s failed\n", command.c_str());
            failure = -1;
            return false;
        }
        const int code = velmora::exit_code(status);
        if (code != 0) {
            tdmg.print(LS_DBGLVL_WARN, "Command %s exited with error code %d\n", command.c_str(),
                       code);
            // Any nonzero code stops the remaining scripts, but 2 counts as success for the run as
            // a whole. Other codes are handed back as they are.
            failure = code == 2 ? 0 : code;
            return false;
        }
        tdmg.print(LS_DBGLVL_INFO, "Command %s finished successfully\n", command.c_str());
        failure = 0;
        return true;
    });
    // A system without the folder has no scripts to run, which is no failure.
    if (!opened) {
        tdmg.print(LS_DBGLVL_INFO, "Directory %s doesn't exist. No scripts to run\n",
                   devmap_scripts);
        return 0;
    }
    return any ? failure : 1;
}

// SHELL is /sbin/sh while the map scripts run, and the caller's again afterwards.
class ShellForScripts {
public:
    ShellForScripts()
    {
        // An unset SHELL is left unset, both now and in restore.
        if (const char* shell = std::getenv("SHELL")) {
            saved_ = shell;
            had_ = true;
            setenv("SHELL", "/sbin/sh", 1);
        }
    }
    ~ShellForScripts() { restore(); }
    ShellForScripts(const ShellForScripts&) = delete;
    ShellForScripts& operator=(const ShellForScripts&) = delete;
    // May be called more than once: after the first call had_ is false and nothing happens.
    // td_map_old_device_to_new calls it as soon as the scripts are done, and the destructor covers
    // a way out by exception.
    void restore()
    {
        if (had_)
            setenv("SHELL", saved_.c_str(), 1);
        had_ = false;
    }

private:
    std::string saved_;
    bool had_ = false;
};

// Feeds the old path to one nawk script and takes the first line of its output as the new path. No
// output, or a command over 511 characters, means that this script has no answer, and the caller
// goes on to the next one.
std::optional<std::string> run_map_script(const std::string& old_path, const std::string& name)
{
    const std::string root = td_get_rootdir();
    // An empty root is handed to the script as "/", so rootdir is never blank.
    const velmora::Command command{"/usr/bin/echo %s | /usr/bin/nawk -f %s -v %s 2>/dev/null",
                                   old_path, std::string(map_folder) + "/" + name,
                                   "rootdir=\"" + (root.empty() ? "/" : root) + "\""};
    if (command.text().size() > nawk_limit || !command.fits())
        return std::nullopt;
    const auto output = velmora::read_command(command);
    if (output.lines.empty())
        return std::nullopt;
    return output.lines.front();
}

// 0 with the new path from the table, 1 otherwise.
int look_up_table(const std::string& old_path, char* result, std::size_t size)
{
    const std::string path = std::string(map_folder) + "/" + map_table;
    // The file is opened once, checked through its descriptor and then read through the same
    // descriptor, so the file that was checked is also the one that is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 || !trusted_file(fd)) {
        if (fd >= 0)
            close(fd);
        tdmg.print(LS_DBGLVL_WARN, "File %s was created, but can't be opened\n",
                   ("<" + path + ">").c_str());
        state.table_missing = true;
        return 1;
    }
    // After fdopen succeeds, the stream owns the descriptor and closes it. Only when it fails does
    // the descriptor have to be closed by hand.
    const velmora::UniqueFile table{fdopen(fd, "r")};
    if (!table) {
        close(fd);
        state.table_missing = true;
        return 1;
    }
    std::array<char, script_limit + 1> line{};
    int answer = 1;
    while (std::fgets(line.data(), static_cast<int>(line.size()), table.get()) != nullptr) {
        const std::string text = line.data();
        // The text before the first tab must equal the old path exactly. The first line with that
        // path and a usable second field settles the answer, even when the result doesn't fit the
        // buffer.
        const auto tab = text.find('\t');
        if (tab == std::string::npos || text.substr(0, tab) != old_path)
            continue;
        // A line without a second field is passed over.
        std::string second = text.substr(tab + 1);
        second = second.substr(0, second.find('\t'));
        if (second.empty() || second == "\n")
            continue;
        second.pop_back();
        if (!put(result, size, second)) {
            tdmg.print(LS_DBGLVL_WARN,
                       "New device pathname too long, it was truncated. Mapping will fail\n");
            answer = 1;
        } else {
            answer = 0;
        }
        break;
    }
    return answer;
}

} // namespace

// Searches the running system's /dev for the link whose text equals the wanted path, and writes
// the link's full name. On failure it returns 1, with an empty result whenever a usable buffer was
// given.
extern "C" int td_map_node_to_devlink(const char* path, char* result, size_t size)
{
    if (path == nullptr || result == nullptr || size == 0)
        return 1;
    const std::string physical = path;
    // The path itself tells the folder: ",raw" selects the raw one and "/vx@" the one below
    // /dev/vx. Only that folder is searched.
    const bool raw = physical.find(",raw") != std::string::npos;
    const bool vx = physical.find("/vx@") != std::string::npos;
    const std::string folder =
        vx ? (raw ? "/dev/vx/rdsk/" : "/dev/vx/dsk/") : (raw ? "/dev/rdsk/" : "/dev/dsk/");
    std::string wanted = physical;
    if (!wanted.starts_with("../")) {
        // The links are compared as text, so an absolute path needs as many "../" as the folder is
        // deep. /dev/dsk/ has three slashes, hence two levels: "/devices/x" becomes
        // "../../devices/x". /dev/vx/dsk/ gives three. A path that already begins with "../" is
        // compared unchanged.
        const auto levels =
            static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/') - 1);
        std::string up;
        for (std::size_t level = 0; level < levels; ++level)
            up += "../";
        wanted = up + (wanted.starts_with('/') ? wanted.substr(1) : wanted);
    }
    result[0] = '\0';
    int answer = 1;
    // A folder that cannot be read finds no name: an empty name would pass for a mapping.
    each_entry(folder, [&](const std::string& name) {
        const auto link = read_link(folder + name);
        if (!link)
            return false;
        if (*link != wanted)
            return true;
        answer = put(result, size, folder + name) ? 0 : 1;
        return false;
    });
    if (answer != 0)
        result[0] = '\0';
    return answer;
}

// Tries the map scripts in /tmp first and the table second. The device-map scripts are run once,
// ahead of the first search. Returns 0 with the new path in result, or 1.
extern "C" int td_map_old_device_to_new(const char* path, char* result, size_t size)
{
    tdmg.print(LS_DBGLVL_INFO, "Size of newdev buffer is %d\n", static_cast<int>(size));
    if (path == nullptr || result == nullptr || size == 0)
        return 1;
    if (state.table_missing && state.scripts_missing)
        return 1;
    if (!state.scripts_run) {
        state.scripts_run = true;
        const int failure = run_devmap_scripts();
        if (failure != 0) {
            tdmg.print(LS_DBGLVL_WARN, "devmap scripts failed with error %d\n", failure);
            // A failed run marks the table as missing but doesn't end the call: map scripts found
            // in /tmp are still tried.
            state.table_missing = true;
        }
    }
    const std::string old_path = path;
    bool table_seen = false;
    bool script_tried = false;
    std::optional<std::string> mapped;
    ShellForScripts shell;
    // The walk stops at the first script that gives an answer. table_seen may then still be false
    // although the table exists, which does no harm because the mapped path is used before
    // table_seen is read.
    const bool opened = each_entry(map_folder, [&](const std::string& name) {
        if (name == map_table)
            table_seen = true;
        if (!name.starts_with(map_script_prefix) ||
            !trusted_entry(std::string(map_folder) + "/" + name))
            return true;
        script_tried = true;
        mapped = run_map_script(old_path, name);
        return !mapped;
    });
    shell.restore();
    if (!opened) {
        state.table_missing = true;
        state.scripts_missing = true;
        return 1;
    }
    if (mapped)
        return put(result, size, *mapped) ? 0 : 1;
    // Recorded only when the walk found no script it could use. A script that ran without an
    // answer may still map another device, so it doesn't count as missing.
    if (!script_tried)
        state.scripts_missing = true;
    if (!table_seen) {
        state.table_missing = true;
        return 1;
    }
    return look_up_table(old_path, result, size);
}

// Returns 0 with the running system's name for the device. 2 means that the combined path is over
// 255 characters or that the installed system's link can't be read, and 1 stands for bad arguments
// or no mapping.
extern "C" int td_map_to_effective_dev(const char* device, char* result, size_t size)
{
    if (result != nullptr && size > 0)
        result[0] = '\0';
    if (device == nullptr || result == nullptr || size == 0)
        return 1;
    const std::string root = td_get_rootdir();
    const std::string name = device;
    if (root.size() + name.size() > link_limit - 1)
        return 2;
    const auto link = physical_link(root, name);
    if (!link)
        return 2;
    // The link is split in two: for "../../devices/x", physical is "/devices/x" and the part
    // before it is "../..". The lookups need the first, and comparing links needs both together.
    const auto start = find_abs_path(*link);
    const std::string physical = link->substr(start);
    look_up_mapping();
    // When the library offers its function, any result other than -1 is final, even if the name
    // doesn't fit the buffer. After -1 the /dev search is skipped and the call goes on to the
    // renamed-device lookup.
    if (state.target2install != nullptr) {
        std::array<char, install_buffer> buffer{};
        if (state.target2install(root.c_str(), physical.c_str(), buffer.data(), buffer.size()) !=
            -1)
            return put(result, size, buffer.data()) ? 0 : 1;
    } else if (access(physical.c_str(), F_OK) == 0) {
        // A /dev/md/ name is returned unchanged once its physical path is found to exist here.
        // Other names are looked up by their link text.
        if (name.starts_with("/dev/md/"))
            return put(result, size, name) ? 0 : 1;
        if (td_map_node_to_devlink(link->c_str(), result, size) == 0)
            return 0;
    }
    std::array<char, install_buffer> renamed{};
    if (td_map_old_device_to_new(physical.c_str(), renamed.data(), renamed.size()) != 0)
        return 1;
    // The new physical path gets the old link's leading part back, so "../.." and "/devices/y"
    // make "../../devices/y", which can be compared with the links in /dev.
    const std::string prefix = link->substr(0, start);
    return td_map_node_to_devlink((prefix + renamed.data()).c_str(), result, size);
}

// Keeps its own copy of the name, so the caller's text need not outlive the call. Null removes the
// exemption.
extern "C" void td_SetExemptSwapfile(const char* name)
{
    state.exempt_swapfile = name != nullptr ? std::optional<std::string>(name) : std::nullopt;
}

extern "C" void td_SetExemptSwapdisk(const char* name)
{
    state.exempt_swapdisk = name != nullptr ? std::optional<std::string>(name) : std::nullopt;
}

extern "C" const char* td_GetExemptSwapfile(void)
{
    return state.exempt_swapfile ? state.exempt_swapfile->c_str() : nullptr;
}

// Null means that no disk is exempt, which add_swap_dev tests before comparing. The pointer holds
// until the next td_SetExemptSwapdisk call.
extern "C" const char* td_GetExemptSwapdisk(void)
{
    return state.exempt_swapdisk ? state.exempt_swapdisk->c_str() : nullptr;
}
