/*
 * Works out the web address of the release notes and opens it in a browser run by a forked child.
 * The child first takes on the sudo user's identity, if there is one, then reads the release file,
 * builds the address and replaces itself with the browser. Since all this happens after the fork,
 * the wizard keeps its own ids and environment. The parent only waits, and learns of a failure in
 * any of these steps through the exit status.
 */
#include "welcome/release_notes.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace velmora::welcome {
namespace {

constexpr size_t longest_line = 1023;
constexpr size_t release_word = 2; // the third word names the release
constexpr size_t longest_release = 9;
constexpr size_t longest_address = 99;
constexpr int child_failed = 255;

// Splits at spaces only and skips empty pieces, so "a  b" gives "a" and "b": the second space is
// found where the search starts and adds nothing. The views point into the line, which must
// outlive them.
std::vector<std::string_view> words_of(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t start = 0;
    while (start < line.size()) {
        const size_t end = std::min(line.find(' ', start), line.size());
        if (end > start)
            words.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::string_view without_leading_blanks(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view{} : line.substr(first);
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The account's groups replace root's before the user id changes, while we still may. An id
// that no account has gets the group of the same number and no others.
bool become(uid_t user)
{
    const passwd* account = getpwuid(user);
    // The user id goes last, since setting groups needs the rights that setuid gives up. The
    // environment, HOME included, stays as it was.
    if (account == nullptr)
        return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
    if (initgroups(account->pw_name, account->pw_gid) != 0 || setgid(account->pw_gid) != 0 ||
        setuid(user) != 0)
        return false;
    const std::pair<const char*, const char*> variables[] = {
        {"USERNAME", account->pw_name}, {"LOGNAME", account->pw_name}, {"HOME", account->pw_dir}};
    for (const auto& [name, value] : variables)
        if (value != nullptr)
            setenv(name, value, 1);
    return true;
}

// Runs in the child and must not return into the wizard's code. It leaves with _exit, so exit
// handlers and buffered output inherited from the parent do not run or appear twice.
[[noreturn]] void run_browser(const std::string& base, const char* release_file,
                              const char* browser)
{
    const auto user = browser_user(geteuid(), std::getenv("SUDO_UID"));
    if (user && !become(*user))
        _exit(child_failed);
    // Read after the change of user, so the release file must be readable for that account.
    const auto address = release_notes_address(base, first_line_of(release_file));
    // Returns only on failure. No shell is involved, so the address reaches the browser as one
    // argument whatever characters it holds.
    execl(browser, browser, address.c_str(), static_cast<char*>(nullptr));
    _exit(child_failed);
}

} // namespace

std::string release_notes_address(std::string_view base, std::optional<std::string_view> line)
{
    const auto words =
        line ? words_of(without_leading_blanks(*line)) : std::vector<std::string_view>{};
    std::string address{base};
    if (words.size() <= release_word) {
        address += "/release-notes/latest-changes/";
    } else {
        address += "/release-notes/";
        address += words[release_word].substr(0, longest_release);
        address += "-release-notes/";
    }
    // The limit covers the whole address, so a long base can cost it the end of the path.
    return address.substr(0, longest_address);
}

std::optional<std::string> first_line_of(const char* path)
{
    const std::unique_ptr<FILE, FileCloser> file{std::fopen(path, "r")};
    if (!file)
        return std::nullopt;
    std::string line(longest_line + 1, '\0');
    if (std::fgets(line.data(), static_cast<int>(line.size()), file.get()) == nullptr)
        return std::nullopt;
    // The count of 2 makes the zero byte part of the searched set. The buffer ends in one, so a
    // line without a line end, or one cut at 1023 characters, is found to end there.
    line.resize(line.find_first_of("\n\0", 0, 2));
    return line;
}

std::optional<uid_t> browser_user(uid_t effective, const char* sudo_uid)
{
    if (effective != 0 || sudo_uid == nullptr)
        return std::nullopt;
    const std::string_view text{sudo_uid};
    uid_t user = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), user);
    // The whole text must be a number: "10x" stops at the x, and "", "-5" or a number too large
    // for uid_t gives an error.
    if (error != std::errc{} || end != text.data() + text.size() || user == 0 || user == effective)
        return std::nullopt;
    return user;
}

bool open_release_notes(const std::string& base, const char* release_file, const char* browser)
{
    const pid_t child = fork();
    if (child == 0)
        run_browser(base, release_file, browser);
    if (child < 0)
        return false;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so only other errors give up.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace velmora::welcome
