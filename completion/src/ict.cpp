// The completion tasks: each configures one thing of a freshly copied system below its target
// root, and tells the install log how it went.
#include "ict_api.h"

#include "velmora/attrs.h"
#include "velmora/command.h"
#include "velmora/debug.h"
#include "velmora/runner.h"

#include "host/bootenv.h"
#include "ls_api.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
// Within this file only failed() writes it. It is one plain variable for the whole process, so
// tasks running at the same time would overwrite each other's code.
int ict_errno = ICT_ERR_NONE;
}

namespace {

using velmora::Command;

const velmora::DebugWriter ict{"ICT", 1024};
// The error-line format has no newline of its own because each logged line brings one.
const velmora::RunnerVoice voice{ict, "ict cmd: %s\n", " stderr:%s",
                                 "ict_safe_system: Couldn't redirect stderr\n"};

constexpr const char* homes = "/export/home";
constexpr const char* skeleton = "/etc/skel";
// Copied in this order, and the first failure ends the task: when .bashrc fails, .profile is
// already in place.
constexpr std::array<const char*, 2> profile_files = {".profile", ".bashrc"};
constexpr const char* default_init = "/etc/default/init";
constexpr const char* hosts_file = "/etc/inet/hosts";
constexpr const char* nodename_file = "/etc/nodename";
constexpr const char* install_state_property = "fennrow:install";
constexpr mode_t home_mode = 0755;
constexpr mode_t profile_mode = 0644;
// Applies only when the file is created, and less the process's umask; a file that exists keeps
// its mode.
constexpr mode_t written_file_mode = 0644;

// Indexed by ict_errno_t, so the order must follow the enum, with 24 texts for codes 0 to 23. A
// new code needs a larger size and a text at the same position; a missing text would still compile
// and leave a null pointer at the end.
constexpr std::array<const char*, 24> messages = {
    "ICT - Install Completion Task Succeeded",
    "ICT - Install Completion Task Failed",
    "ICT - Unknown error",
    "ICT - No memory available",
    "ICT - Failed to set user data",
    "ICT - Invalid Argument Specified",
    "ICT - Invalid GID or UID",
    "ICT - Failed to set owner for user directory",
    "ICT - Failed to set owner for user directory",
    "ICT - Failed to create user profile",
    "ICT - Failed to modify the password file",
    "ICT - Failed to modify the shadow file",
    "ICT - Failed to set the hosts file",
    "ICT - Failed to set the user role",
    "ICT - Failed to set the language locale",
    "ICT - Failed to set host name in hosts file",
    "ICT - Failed to set nodename in nodename file",
    "ICT - Failed to install the bootloader",
    "ICT - Failed to create the BE snapshot",
    "ICT - Failed to create the ZFS snapshot",
    "ICT - Failed to alloc nvlist",
    "ICT - Failed to add element to nvlist",
    "ICT - Failed to transfer the log files.",
    "ICT - Failed to mark ZFS root pool as 'ready'",
};

// The tasks log their arguments before checking them, and a null pointer for %s is undefined in
// printf-style formatting.
const char* shown(const char* text)
{
    return text != nullptr ? text : "(null)";
}

bool given(const char* text)
{
    return text != nullptr && *text != '\0';
}

// Hands the code back so that a task can record it and return it in one statement.
int failed(int code)
{
    ict_errno = code;
    return code;
}

// Not velmora::succeeded, which judges a wait status: this one ends a task and answers 0.
int succeeded(const char* task)
{
    ict.log("%s Succeeded\n", task);
    return ICT_ERR_NONE;
}

int invalid_argument(const char* task)
{
    ict.log("%s Invalid argument provided\n", task);
    return failed(ICT_ERR_INVALID_ARG);
}

// Runs a command with its error output logged (redirect), or with its output left to its own
// redirection; answers the wait status, -1 when it did not run.
int ict_safe_system(const Command& command, bool redirect)
{
    return velmora::run_command(
        command, voice, {.output = redirect ? velmora::Output::errors : velmora::Output::own});
}

// Runs a task's command; a failure is logged with its wait status and gives `code`.
int run_task_command(const char* task, const Command& command, bool redirect, int code)
{
    const int status = ict_safe_system(command, redirect);
    // A command that a signal ended, or that never ran, has failed too.
    if (velmora::succeeded(status))
        return ICT_ERR_NONE;
    // The number is the raw wait status, not the exit code: a command that exits with 1 is logged
    // as 256, one killed by signal 9 typically as 9, and one that never ran as -1.
    ict.log("%s Command %s failed with %d\n", task, command.c_str(), status);
    return failed(code);
}

// A login names one folder below the homes: it cannot climb out of them or reach below.
bool safe_login(const std::string& login)
{
    // Refuses "a/b" and "../x" by their slash, while "..a" passes as an ordinary folder name. An
    // empty login would pass as well, so check_user_arguments rules that out first.
    return login != "." && login != ".." && login.find('/') == std::string::npos;
}

// Creates nothing: the path must exist already, and a missing home therefore ends as
// ICT_ERR_CHOWN. The mode is set only after the owner has been changed, and exactly as given,
// since chmod ignores the umask.
int own_file(const char* task, const std::string& path, mode_t mode)
{
    if (chown(path.c_str(), ICT_USER_UID, ICT_USER_GID) != 0) {
        ict.log("%s chown of %s %d:%d returned error %s\n", task, path.c_str(), ICT_USER_UID,
                ICT_USER_GID, std::strerror(errno));
        return failed(ICT_ERR_CHOWN);
    }
    if (chmod(path.c_str(), mode) != 0) {
        ict.log("%s chmod of %s returned error %s\n", task, path.c_str(), std::strerror(errno));
        return failed(ICT_ERR_CHMOD);
    }
    return ICT_ERR_NONE;
}

// The checks that the user home and profile tasks share: answers -1 to go on.
int check_user_arguments(const char* task, const char* target, const char* login)
{
    // The login is looked at before the target, so an empty login answers 0 even when the target
    // is missing too.
    if (!given(login)) {
        ict.log("%s No login name was specified.\n", task);
        return ICT_ERR_NONE;
    }
    if (!given(target) || !safe_login(login))
        return invalid_argument(task);
    // No ict_errno_t code is negative, which is why callers return the answer only when it is 0 or
    // more.
    return -1;
}

void issuing(const char* task, const Command& command)
{
    ict.print(LS_DBGLVL_INFO, "%s Issuing Command: %s\n", task, command.c_str());
}

std::string hosts_line(const std::string& address, const std::string& name)
{
    return address + " " + name + " " + name + ".local localhost loghost";
}

// The live system's hosts file with the host name on its loopback lines.
std::optional<std::string> hosts_text(const std::string& name)
{
    // Only a file that cannot be opened gives nullopt; an empty one gives an empty text, and the
    // target's file is then written empty.
    std::ifstream live(hosts_file, std::ios::binary);
    if (!live)
        return std::nullopt;
    std::ostringstream whole;
    whole << live.rdbuf();
    const std::string text = whole.str();
    std::string result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // On a last line without a newline, end is npos; the length is then huge and substr cuts
        // it to what is left.
        const std::string line = text.substr(start, end - start);
        if (line.starts_with("127"))
            result += hosts_line("127.0.0.1", name);
        else if (line.starts_with("::1"))
            result += hosts_line("::1", name);
        else
            result += line;
        // Leaves before a newline is added, so a text without a final newline keeps that form.
        if (end == std::string::npos)
            break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

// Writes a file of the target as a shell's ">" would: made or emptied, then written.
bool write_target_file(const std::string& path, const std::string& text)
{
    // The old content is gone as soon as this succeeds; a write that fails later leaves the file
    // short or empty, not as it was.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, written_file_mode);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    // write may take less than it is offered: if 300 of 1000 bytes go through, the next round
    // offers the remaining 700 from offset 300.
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        // A signal interrupted the call before anything was written, so the same bytes are offered
        // again.
        if (put < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too, since repeating a call that makes no progress could loop
        // forever.
        if (put <= 0)
            break;
        done += static_cast<std::size_t>(put);
    }
    // close stands first so that the descriptor is released even after a short write. It can also
    // report a write error that the system had held back.
    return close(fd) == 0 && done == text.size();
}

int write_or_fail(const char* task, const std::string& path, const std::string& text, int code)
{
    ict.print(LS_DBGLVL_INFO, "%s Writing %s\n", task, path.c_str());
    if (write_target_file(path, text))
        return ICT_ERR_NONE;
    ict.log("%s Couldn't write %s: %s\n", task, path.c_str(), std::strerror(errno));
    return failed(code);
}

} // namespace

extern "C" {

int ict_configure_user_directory(const char* target, const char* login)
{
    const char* task = "ict_configure_user_directory";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "login:%s\n", shown(login));
    // An empty login leaves here with 0 and no "Succeeded" line in the log.
    if (const int checked = check_user_arguments(task, target, login); checked >= 0)
        return checked;
    // The pieces bring their own slashes: "/a" and "jack" give "/a/export/home/jack".
    const std::string home = std::string(target) + homes + "/" + login;
    if (const int result = own_file(task, home, home_mode); result != ICT_ERR_NONE)
        return result;
    return succeeded(task);
}

int ict_set_user_profile(const char* target, const char* login)
{
    const char* task = "ict_set_user_profile";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "target:%s login:%s\n", shown(target), shown(login));
    if (const int checked = check_user_arguments(task, target, login); checked >= 0)
        return checked;
    for (const char* file : profile_files) {
        const std::string destination = std::string(target) + "/export/home/" + login + "/" + file;
        const Command copy{"/bin/cp %s %s", std::string(skeleton) + "/" + file, destination};
        ict.log("%s Issuing Command: %s\n", task, copy.c_str());
        issuing(task, copy);
        if (const int result = run_task_command(task, copy, true, ICT_ERR_USER_PROFILE);
            result != 0)
            return result;
        // Must follow the copy, because the file has to exist, and cp leaves a new file owned by
        // whoever runs the task.
        if (const int result = own_file(task, destination, profile_mode); result != ICT_ERR_NONE)
            return result;
    }
    return succeeded(task);
}

int ict_set_lang_locale(const char* target, const char* locale, int transfer_mode)
{
    const char* task = "ict_set_lang_locale";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "target:%s localep:%s\n", shown(target), shown(locale));
    if (!given(locale) || !given(target))
        return invalid_argument(task);
    const std::string init = std::string(target) + default_init;
    // Any other mode value, not just ICT_TRANSFER_CPIO, takes the appending branch. That branch
    // adds a line on each call, so running the task twice leaves two LANG lines.
    const bool from_packages = transfer_mode == ICT_TRANSFER_KPX;
    const Command command =
        from_packages ? Command{"/bin/cp %s %s", default_init, init}
                      : Command{"/bin/echo %s >> %s", std::string("LANG=") + locale, init};
    issuing(task, command);
    // The append must run with its own redirection. The runner would add "2>&1 1>/dev/null" behind
    // the ">>", the shell lets the last redirection of standard output win, and the LANG line
    // would be lost. The cp has no redirection, so its errors can go to the log.
    if (const int result = run_task_command(task, command, from_packages, ICT_ERR_LANG_LOCALE);
        result != ICT_ERR_NONE)
        return result;
    return succeeded(task);
}

int ict_set_host_node_name(const char* target, const char* hostname)
{
    const char* task = "ict_set_host_node_name";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "target:%s hostname:%s\n", shown(target), shown(hostname));
    // A newline would make the name two lines of each file.
    if (!given(hostname) || !given(target) || std::strchr(hostname, '\n') != nullptr)
        return invalid_argument(task);

    // Written here rather than by a command: any name the system accepts fits, and no option
    // parsing can take a name such as "-n" for something else.
    const auto hosts = hosts_text(hostname);
    // Read in full before either file is touched: an unreadable live file leaves the target
    // unchanged, and a target of "/" does not empty the file it is read from.
    if (!hosts) {
        ict.log("%s Couldn't read %s: %s\n", task, hosts_file, std::strerror(errno));
        return failed(ICT_ERR_HOST_NAME);
    }
    if (const int result =
            write_or_fail(task, std::string(target) + hosts_file, *hosts, ICT_ERR_HOST_NAME);
        result != ICT_ERR_NONE)
        return result;
    // Comes second, so a failure here leaves the new hosts file in place beside the old nodename.
    if (const int result = write_or_fail(task, std::string(target) + nodename_file,
                                         std::string(hostname) + "\n", ICT_ERR_NODENAME);
        result != ICT_ERR_NONE)
        return result;
    return succeeded(task);
}

int ict_installboot(const char* target, const char* poolname)
{
    const char* task = "ict_installboot";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "target:%s poolname:%s\n", shown(target), shown(poolname));
    if (!given(target) || !given(poolname))
        return invalid_argument(task);
    const Command command{"/usr/sbin/bootadm install-bootloader -Mvf -R %s -P %s", target,
                          poolname};
    ict.print(LS_DBGLVL_INFO, "%s Installing the bootloader\n", task);
    issuing(task, command);
    if (const int result = run_task_command(task, command, true, ICT_ERR_BOOTLOADER);
        result != ICT_ERR_NONE)
        return result;
    return succeeded(task);
}

int ict_snapshot(const char* be_name, const char* snapshot)
{
    const char* task = "ict_snapshot";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "be_ds:%s snapshot:%s\n", shown(be_name), shown(snapshot));
    if (!given(be_name) || !given(snapshot))
        return invalid_argument(task);
    ict.print(LS_DBGLVL_INFO, "%s using: pool %s snapshot %s\n", task, be_name, snapshot);
    auto list = velmora::AttrList::make();
    if (!list) {
        ict.log("%s nvlist_alloc failed\n", task);
        return failed(ICT_ERR_NVLIST_ALLOC);
    }
    // Both names must be in the list before the snapshot call; the first that cannot be added ends
    // the task with no snapshot attempted.
    for (const auto& [key, value] :
         {std::pair{BE_ATTR_ORIG_BE_NAME, be_name}, std::pair{BE_ATTR_SNAP_NAME, snapshot}}) {
        if (!list->add_string(key, value)) {
            ict.log("%s nvlist_add_string %s failed\n", task, value);
            return failed(ICT_ERR_NVLIST_ADD);
        }
    }
    // The library's own code reaches only the log; the caller sees ICT_ERR_BE_SNAPSHOT whatever
    // the cause.
    if (const int result = be_create_snapshot(list->get()); result != 0) {
        ict.log("%s be_create_snapshot() failed with: %d\n", task, result);
        return failed(ICT_ERR_BE_SNAPSHOT);
    }
    return succeeded(task);
}

int ict_transfer_logs(const char* src, const char* dst, int transfer_mode)
{
    const char* task = "ict_transfer_logs";
    ict.log("current task: %s\n", task);
    ict.print(LS_DBGLVL_INFO, "src:%s dst:%s\n", shown(src), shown(dst));
    if (!given(src) || !given(dst))
        return invalid_argument(task);
    // The mode is tested first, so with ICT_TRANSFER_KPX ls_transfer is not called and the task
    // still logs success.
    if (transfer_mode != ICT_TRANSFER_KPX && ls_transfer(src, dst) != 0) {
        ict.log("%s Transfer Log files from %s to %s failed\n", task, src, dst);
        return failed(ICT_ERR_LOG_TRANSFER);
    }
    return succeeded(task);
}

int ict_mark_root_pool_ready(const char* pool)
{
    const char* task = "ict_mark_root_pool_ready";
    ict.log("current task: %s\n", task);
    if (!given(pool))
        return invalid_argument(task);
    // The command receives the property and its value as one word, "fennrow:install=ready",
    // followed by the pool.
    const Command command{"/usr/sbin/zfs set %s=%s %s", install_state_property, "ready", pool};
    if (const int result = run_task_command(task, command, true, ICT_ERR_MARK_POOL_READY);
        result != ICT_ERR_NONE)
        return result;
    return succeeded(task);
}

char* ict_escape(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // A C caller cannot handle an exception, so running out of memory becomes a null here, the
    // same answer that strdup gives when its own allocation fails.
    try {
        const std::string escaped = velmora::escape_quotes(text);
        // Copied with strdup because the caller releases it with free(), and the string's own
        // buffer ends with this block.
        return strdup(escaped.c_str());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int ict_get_error(void)
{
    return ict_errno;
}

const char* ict_error_message(int code)
{
    // Codes run to 23, so 24 and -1 both get the text of code 2; the text alone cannot tell an
    // unlisted code from ICT_ERR_UNKNOWN.
    if (code < 0 || static_cast<std::size_t>(code) >= messages.size())
        return messages[ICT_ERR_UNKNOWN];
    return messages[static_cast<std::size_t>(code)];
}

} // extern "C"
