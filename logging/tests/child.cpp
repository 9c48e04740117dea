/*
 * Runs a test body in a forked child and brings back what it did through memory files that both
 * processes hold. isolated makes the files before the fork. The child points its standard output
 * and error at two of them, mounts its own /tmp, sets the environment, runs the body and packs the
 * requested files into a third, while report appends to a fourth. Once the child has ended, the
 * parent reads them from the start and unpacks them into an Outcome. The text helpers at the end
 * work on plain strings and need no child.
 */
#include "child.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace chronicle_test {
namespace {

// Exit codes of a child that did not reach its end. Outcome::status holds the raw wait status,
// where Linux keeps the code in the second byte, so 97 shows there as 97 * 256 = 24832.
constexpr int setup_failed = 97;
constexpr int body_threw = 98;
// Ends each entry in the reports file. Entries may hold newlines and "|", but a zero byte inside
// one would split it in two.
constexpr char entry_end = '\0';

// Set by isolated before the fork, so that the child inherits it and report needs no argument.
// Each call of isolated replaces it, so two calls must not overlap.
int reports_fd = -1;

int memory_file(const char* name)
{
    // The close-on-exec flag does not matter to fork: the child keeps the descriptor, and only a
    // program started by exec loses it.
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    return fd;
}

// Reads from offset 0 with pread. Parent and child share one file offset, which the child's writes
// have moved to the end, so a plain read in the parent would find nothing.
std::string contents(int fd)
{
    std::string text;
    char chunk[4096];
    off_t at = 0;
    for (ssize_t got = 0; (got = pread(fd, chunk, sizeof chunk, at)) > 0; at += got)
        text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

void put(int fd, std::string_view text)
{
    // write may take only a part of the text, so the rest is offered again until nothing is left.
    while (!text.empty()) {
        const ssize_t done = write(fd, text.data(), text.size());
        if (done <= 0)
            std::abort();
        text.remove_prefix(static_cast<std::size_t>(done));
    }
}

// The kernel's own guards for sticky folders stay out of the way (the folder is not
// world-writable), so that whatever a case plants is refused by the library alone.
bool private_tmp()
{
    // The order matters: the new namespace comes first, then its mounts are made private, and only
    // then is /tmp covered. With propagation still shared, the new /tmp could appear outside the
    // child as well.
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/tmp", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
        report(std::string{"no private /tmp: "} + std::strerror(errno));
        return false;
    }
    return true;
}

void set_environment(const Environment& environment)
{
    for (const char* name : {"LS_FILE", "LS_DEST", "LS_TIMESTAMP", "LS_DBG_LVL"})
        unsetenv(name);
    // Far from UTC, so that a local time would show.
    setenv("TZ", "VLM-5:45", 1);
    // Applied last, so a case may also replace the TZ set above; of a name given twice, the later
    // value stays.
    for (const auto& [name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
}

// Each file as "1", its size, ":" and its text, or "0;" when it cannot be read.
void send_files(const std::vector<std::string>& files, int fd)
{
    // The size in front lets a text hold any byte. A missing file followed by one that holds
    // "hello" and a newline is sent as "0;16:hello" and that newline.
    for (const auto& path : files) {
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            put(fd, "0;");
            continue;
        }
        const std::string text = contents(file);
        close(file);
        put(fd, "1" + std::to_string(text.size()) + ":");
        put(fd, text);
    }
}

// Undoes send_files. The paths are not sent, so both sides must walk the same list in the same
// order. In the example there, the first path takes 2 characters; the second finds its colon at 4,
// reads size 6, takes the text from 5 and ends at 11.
std::map<std::string, std::optional<std::string>> received(const std::vector<std::string>& files,
                                                           const std::string& sent)
{
    std::map<std::string, std::optional<std::string>> result;
    std::size_t at = 0;
    for (const auto& path : files) {
        // A child that ended before send_files leaves nothing to read; its paths stay out of the
        // map, and Outcome::file answers for them as for absent files.
        if (at >= sent.size())
            break;
        if (sent[at] == '0') {
            result[path] = std::nullopt;
            at += 2;
            continue;
        }
        const std::size_t colon = sent.find(':', at);
        const std::size_t size = std::stoul(sent.substr(at + 1, colon - at - 1));
        result[path] = sent.substr(colon + 1, size);
        at = colon + 1 + size;
    }
    return result;
}

// Leaves through _exit on each path, so that the child never returns into the copied test runner
// or runs its exit handlers.
[[noreturn]] void run_child(const Isolated& setup, const std::function<void()>& body, int out,
                            int err, int files)
{
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!private_tmp())
        _exit(setup_failed);
    set_environment(setup.environment);
    try {
        body();
    } catch (const std::exception& e) {
        report(std::string{"threw: "} + e.what());
        _exit(body_threw);
    }
    // _exit does not flush stdio, so text still buffered by the body would be lost without these
    // two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    send_files(setup.files, files);
    _exit(0);
}

} // namespace

const std::optional<std::string>& Outcome::file(const std::string& path) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::optional<std::string> none;
    const auto found = files.find(path);
    return found == files.end() ? none : found->second;
}

Outcome isolated(const Isolated& setup, const std::function<void()>& body)
{
    const int out = memory_file("out");
    const int err = memory_file("err");
    const int files = memory_file("files");
    reports_fd = memory_file("reports");
    // Text still buffered here would be copied by fork and written a second time by the child,
    // into the captured output.
    std::fflush(stdout);
    std::fflush(stderr);

    const pid_t pid = fork();
    if (pid == 0)
        run_child(setup, body, out, err, files);

    Outcome outcome;
    // A signal may interrupt the wait before the child has ended; only that error is tried again.
    while (waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
    }
    outcome.out = contents(out);
    outcome.err = contents(err);
    std::string reports = contents(reports_fd);
    for (std::size_t at = 0; at < reports.size();) {
        const std::size_t end = reports.find(entry_end, at);
        outcome.reports.push_back(reports.substr(at, end - at));
        at = end + 1;
    }
    outcome.files = received(setup.files, contents(files));
    // A failed set-up or a caught exception is reported last, just before the exit. For a child
    // ended by a signal, this is merely the last entry its body made.
    if (outcome.status != 0 && !outcome.reports.empty())
        outcome.problem = outcome.reports.back();
    for (const int fd : {out, err, files, reports_fd})
        close(fd);
    return outcome;
}

void report(std::string_view entry)
{
    // One write per entry, so that entries of several threads stay apart.
    std::string whole{entry};
    whole += entry_end;
    put(reports_fd, whole);
}

void report_debug(const char* id, int level, const char* text)
{
    report(std::to_string(level) + "|" + id + "|" + text);
}

void report_log(const char* id, const char* text)
{
    report(std::string{"log|"} + id + "|" + text);
}

// "Mmm dd hh:mm:ss", with a blank for the first digit of a day below 10.
bool is_time(std::string_view text)
{
    constexpr std::string_view shape = "Aaa 0d 00:00:00";
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // The character classes of <cctype> are undefined for negative values, which a plain char
        // may hold.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool fits = shape[i] == 'A'   ? std::isupper(c)
                          : shape[i] == 'a' ? std::islower(c)
                          : shape[i] == '0' ? std::isdigit(c)
                          : shape[i] == 'd' ? std::isdigit(c) || c == ' '
                                            : text[i] == shape[i];
        if (!fits)
            return false;
    }
    return true;
}

std::string untimed(const std::string& text)
{
    std::string result;
    for (const auto& line : lines_of(text)) {
        // In "<OM_E Dec 21 04:55:28> error" the blank is at 5 and the ">" at 21, so the 15
        // characters between them are tested and the line becomes "<OM_E @> error". In "<OM_E>
        // error" the ">" comes before the blank, and the line stays as it is.
        const std::size_t blank = line.find(' ');
        const std::size_t close = line.find('>');
        if (line.starts_with('<') && blank < close &&
            is_time(std::string_view{line}.substr(blank + 1, close - blank - 1)))
            result += line.substr(0, blank) + " @" + line.substr(close);
        else
            result += line;
    }
    return result;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    // Each piece keeps its newline, so joining the pieces gives the text back; an empty text gives
    // no pieces.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

} // namespace chronicle_test
