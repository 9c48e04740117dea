// Lines written by many threads at once, each one's first line among them.
#include "child.h"
#include "ls_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace chronicle_test {
namespace {

namespace fs = std::filesystem;

constexpr int thread_count = 16;
constexpr int lines_per_thread = 300;
// Long lines, close to the bound, give a torn write the most room to show.
constexpr std::size_t padding = 1000;

void write_lines(int thread)
{
    const std::string pad(padding, static_cast<char>('a' + thread % 26));
    for (int line = 0; line < lines_per_thread; ++line) {
        if (line % 2 == 0)
            ls_write_dbg_message("TIMM", 1 + line % 4, "%d %d %s\n", thread, line, pad.c_str());
        else
            ls_write_log_message("TIMM", "%d %d %s\n", thread, line, pad.c_str());
    }
}

// How many descriptors of the process lead to the file.
int descriptors_of(const fs::path& file)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator{"/proc/self/fd"}) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file)
            ++count;
    }
    return count;
}

// Each line must be whole: its prefix, its thread and number, and all of its padding.
void expect_whole_lines(const std::string& text, const char* stream)
{
    std::set<std::pair<int, int>> seen;
    for (const auto& line : lines_of(untimed(text))) {
        int thread = -1;
        int number = -1;
        char tag = 0;
        int read = 0;
        const bool debug =
            std::sscanf(line.c_str(), "<TIMM_%c @> %d %d %n", &tag, &thread, &number, &read) == 3;
        if (!debug &&
            std::sscanf(line.c_str(), "<TIMM @> %d %d %n", &thread, &number, &read) != 2) {
            ADD_FAILURE() << stream << ": torn line: " << line.substr(0, 80);
            continue;
        }
        const std::string pad(padding, static_cast<char>('a' + thread % 26));
        const bool intact =
            line.compare(static_cast<std::size_t>(read), std::string::npos, pad + "\n") == 0 &&
            debug == (number % 2 == 0) && thread >= 0 && thread < thread_count;
        EXPECT_TRUE(intact) << stream << ": " << line.substr(0, 80);
        EXPECT_TRUE(seen.emplace(thread, number).second)
            << stream << ": twice: " << thread << " " << number;
    }
    EXPECT_EQ(seen.size(), std::size_t{thread_count} * lines_per_thread) << stream;
}

// Runs the work on that many threads, released together: each spins until the last one is
// ready, so that their first lines come within a few instructions of each other.
void at_once(int count, void (*work)(int thread))
{
    std::atomic<int> waiting{count};
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(count));
    for (int thread = 0; thread < count; ++thread)
        threads.emplace_back([&waiting, work, thread] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
            }
            work(thread);
        });
    for (auto& thread : threads)
        thread.join();
}

TEST(Threads, LinesOfManyThreadsStayWhole)
{
    const Outcome outcome = isolated({.environment = {{"LS_DEST", "3"}, {"LS_DBG_LVL", "4"}}}, [] {
        ls_init(nullptr);
        at_once(thread_count, write_lines);
        report(std::to_string(descriptors_of("/tmp/install_log")));
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    EXPECT_THAT(outcome.reports, ::testing::ElementsAre("1"));
    ASSERT_TRUE(outcome.file("/tmp/install_log"));
    expect_whole_lines(*outcome.file("/tmp/install_log"), "log file");
    expect_whole_lines(outcome.err, "standard error");
}

TEST(Threads, FirstLinesThatComeTogetherOpenTheLogFileOnce)
{
    // Spinning threads need a core each; the race shows only with two or more of them.
    const int count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2U, 8U));
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const Outcome outcome = isolated({.environment = {{"LS_TIMESTAMP", "0"}}}, [count] {
            at_once(count, [](int thread) { ls_write_log_message("OM", "%d\n", thread); });
            report(std::to_string(descriptors_of("/tmp/install_log")));
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        ASSERT_THAT(outcome.reports, ::testing::ElementsAre("1"));
        ASSERT_TRUE(outcome.file("/tmp/install_log"));
        EXPECT_EQ(lines_of(*outcome.file("/tmp/install_log")).size(), std::size_t(count));
    }
}

} // namespace
} // namespace chronicle_test
