// Runs a piece of a test in a process of its own, inside a private mount namespace with an empty
// /tmp. The logging service keeps its state for the whole process and writes by default to a
// fixed name in /tmp, so each case gets a fresh service and a /tmp that nobody else sees.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace chronicle_test {

using Environment = std::vector<std::pair<std::string, std::string>>;

struct Isolated {
    // Set in the child, after every LS_ variable of the test's own environment is removed.
    Environment environment;
    // Read back when the body has finished; a link is followed.
    std::vector<std::string> files{"/tmp/install_log"};
};

struct Outcome {
    int status = -1; // the child's wait status: 0 when the body ran to its end
    std::string out; // its standard output
    std::string err; // its standard error
    std::vector<std::string> reports;
    std::map<std::string, std::optional<std::string>> files; // nothing when absent
    std::string problem; // why the child could not set up its namespace, or what it threw

    const std::optional<std::string>& file(const std::string& path) const;
};

Outcome isolated(const Isolated& setup, const std::function<void()>& body);

// In the child: hands one entry back to the test.
void report(std::string_view entry);

// Writers to register in the child: each call becomes the entry "level|id|text" or "log|id|text".
void report_debug(const char* id, int level, const char* text);
void report_log(const char* id, const char* text);

// The text with every time stamp of a line written as "@", so that lines compare exactly.
std::string untimed(const std::string& text);

// The text split after each newline; a last piece without one is kept too.
std::vector<std::string> lines_of(const std::string& text);

} // namespace chronicle_test
