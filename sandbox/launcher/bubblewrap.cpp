#include "bubblewrap.h"

#include "layout.h"

#include <array>
#include <cstdlib>
#include <map>
#include <span>
#include <string_view>

namespace velmora::sandbox {
namespace {

namespace fs = std::filesystem;

constexpr const char* bubblewrap_program = "/usr/bin/bwrap";

class Arguments {
public:
    Arguments& operator()(std::initializer_list<std::string> words)
    {
        list_.insert(list_.end(), words.begin(), words.end());
        return *this;
    }
    std::vector<std::string> take() { return std::move(list_); }

private:
    std::vector<std::string> list_;
};

std::string octal(unsigned mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Private namespaces except the mount namespace's root, which is fresh anyway. bubblewrap gives
// root all capabilities only when asked; the init drops the ones that reach past the sandbox.
void isolation(Arguments& add)
{
    add({"--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts"});
    add({"--hostname", node_name, "--die-with-parent", "--as-pid-1", "--cap-add", "ALL"});
}

// A sanitizer build's runtime takes its options from the caller, inside as outside, and so do
// the programs of others that load our libraries and need the runtime preloaded.
constexpr std::array sanitizer_variables{"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                         "TSAN_OPTIONS", "LD_PRELOAD"};

void pass_on(Arguments& add, std::span<const char* const> names)
{
    for (const char* name : names) {
        if (const char* value = environment(name))
            add({"--setenv", name, value});
    }
}

void variables(Arguments& add)
{
    add({"--clearenv", "--setenv", "PATH", search_path, "--setenv", "HOME", "/root"});
    add({"--setenv", "USER", "root", "--setenv", "LOGNAME", "root", "--setenv", "SHELL",
         "/bin/bash"});
    add({"--setenv", "LANG", environment("LANG") ? environment("LANG") : "C.UTF-8"});
    constexpr std::array terminal_variables{"TERM", "LC_ALL"};
    pass_on(add, terminal_variables);
    pass_on(add, sanitizer_variables);
}

// bubblewrap makes the folders above a bound file root's alone; they are opened as outside, so
// that a program started as another user inside reads the file too.
void bind_readable(Arguments& add, const fs::path& file)
{
    fs::path folder = file.root_path();
    for (const auto& part : file.parent_path().relative_path()) {
        folder /= part;
        add({"--perms", "0755", "--dir", folder.string()});
    }
    add({"--ro-bind", file.string(), file.string()});
}

// The suppression files that the sanitizer options name are seen inside at the same place.
void suppression_files(Arguments& add)
{
    constexpr std::string_view key = "suppressions=";
    for (const char* passed : sanitizer_variables) {
        const char* value = environment(passed);
        if (!value)
            continue;
        const std::string_view options{value};
        for (auto at = options.find(key); at != options.npos; at = options.find(key, at + 1)) {
            const auto start = at + key.size();
            const std::string file{options.substr(start, options.find(':', start) - start)};
            if (fs::exists(file))
                bind_readable(add, file);
        }
    }
}

// /usr is the machine's root/usr over the build's install tree over the real /usr; the top
// folders of a merged-/usr system link into it.
void usr_tree(Arguments& add, const SandboxPlan& plan)
{
    add({"--overlay-src", "/usr", "--overlay-src", plan.tree.stage_usr.string()});
    for (const auto& entry : plan.root) {
        if (entry.name == "usr" && entry.kind == RootEntry::Kind::folder)
            add({"--overlay-src", entry.source.string()});
    }
    add({"--ro-overlay", "/usr"});
    for (const char* top : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
        if (fs::is_symlink(fs::path("/") / top))
            add({"--symlink", std::string("usr/") + top, std::string("/") + top});
    }
}

void kernel_files(Arguments& add, const SandboxPlan& plan)
{
    add({"--proc", "/proc", "--dev", "/dev"});
    add({"--dev-bind", plan.options.fuse_device.string(), "/dev/fuse"});
    add({"--dev-bind", "/dev/loop-control", "/dev/loop-control"});
}

// Each top folder is the live skeleton's and the machine's root/ in layers, with writes going to
// a tmpfs that ends with the sandbox. The folders that neither brings start empty.
void folders(Arguments& add, const SandboxPlan& plan)
{
    std::map<std::string, std::vector<std::string>> layers;
    for (const auto& top : fs::directory_iterator(plan.tree.live))
        layers[top.path().filename().string()].push_back(top.path().string());
    for (const auto& entry : plan.root) {
        if (entry.kind == RootEntry::Kind::folder && entry.name != "usr")
            layers[entry.name].push_back(entry.source.string());
    }
    for (const auto& [name, sources] : layers) {
        for (const auto& source : sources)
            add({"--overlay-src", source});
        add({"--tmp-overlay", "/" + name});
    }

    const auto fresh = [&](const char* name) { return !layers.contains(name); };
    if (fresh("tmp"))
        add({"--perms", "1777", "--tmpfs", "/tmp"});
    if (fresh("run"))
        add({"--perms", "0755", "--tmpfs", "/run"});
    for (const char* name : {"var", "a"}) {
        if (fresh(name))
            add({"--dir", std::string("/") + name});
    }
    add({"--dir", devices_folder, "--perms", "1777", "--dir", "/var/tmp"});
    add({"--symlink", "../run", "/var/run", "--symlink", "../run/lock", "/var/lock"});
}

void machine_files(Arguments& add, const SandboxPlan& plan)
{
    for (const auto& entry : plan.root) {
        if (entry.kind == RootEntry::Kind::file)
            add({"--perms", octal(entry.mode), "--file", std::to_string(entry.content.get()),
                 "/" + entry.name});
        if (entry.kind == RootEntry::Kind::link)
            add({"--symlink", entry.link_target, "/" + entry.name});
    }
    for (const auto& name : plan.shared_etc)
        add({"--ro-bind", "/etc/" + name, "/etc/" + name});
    add({"--bind", plan.options.machine.string(), machine_folder});
}

// The network namespace hides the display's abstract socket, so X clients inside reach it
// through the socket folder and the authority file.
void display(Arguments& add, const SandboxPlan& plan)
{
    const char* shown = environment("DISPLAY");
    if (!shown)
        return;
    add({"--setenv", "DISPLAY", shown});
    if (fs::exists("/tmp/.X11-unix"))
        add({"--ro-bind", "/tmp/.X11-unix", "/tmp/.X11-unix"});
    if (plan.xauthority >= 0)
        add({"--perms", "0600", "--file", std::to_string(plan.xauthority), xauthority_file,
             "--setenv", "XAUTHORITY", xauthority_file});
}

void init_command(Arguments& add, const SandboxPlan& plan)
{
    add({"--ro-bind", plan.tree.init.string(), init_program, "--chdir", "/", "--", init_program});
    add({part_shift_option, std::to_string(plan.loop_part_shift)});
    add({lifeline_option, std::to_string(plan.lifeline)});
    add({lock_option, std::to_string(plan.lock_fd), "--"});
    if (plan.options.command.empty())
        add({default_command});
    for (const auto& word : plan.options.command)
        add({word});
}

} // namespace

std::vector<std::string> bubblewrap_arguments(const SandboxPlan& plan)
{
    Arguments add;
    add({bubblewrap_program});
    isolation(add);
    variables(add);
    usr_tree(add, plan);
    kernel_files(add, plan);
    folders(add, plan);
    machine_files(add, plan);
    suppression_files(add);
    display(add, plan);
    init_command(add, plan);
    return add.take();
}

} // namespace velmora::sandbox
