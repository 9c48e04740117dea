// The built-in log file sits at a fixed name in /tmp, where any user can plant something first.
#include "child.h"
#include "ls_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace chronicle_test {
namespace {

namespace fs = std::filesystem;
using ::testing::Optional;

constexpr const char* victim = "/tmp/victim";
constexpr const char* planted = "/tmp/planted";

void write_file(const char* path, const char* text)
{
    std::ofstream{path} << text;
}

struct PlantCase {
    const char* what;
    Environment environment;
    const char* name; // the log file's name, where something is planted
    void (*plant)(const char* name);
    const char* victim_after;
    const char* planted_after; // what the planted name shows once moved aside; nothing: unreadable
    const char* log_after;     // the built-in name after the second line
};

// Nobody's user id: a file that root finds at the name but does not own.
constexpr uid_t somebody = 65534;

const PlantCase plant_cases[] = {
    {"a link to root's file",
     {},
     "/tmp/install_log",
     [](const char* name) { fs::create_symlink(victim, name); },
     "precious\n",
     "precious\n",
     "<OM> second\n"},
    {"a dangling link",
     {},
     "/tmp/install_log",
     [](const char* name) { fs::create_symlink("/tmp/made", name); },
     "precious\n",
     nullptr,
     "<OM> second\n"},
    {"a hard link to root's file",
     {},
     "/tmp/install_log",
     [](const char* name) { fs::create_hard_link(victim, name); },
     "precious\n",
     "precious\n",
     "<OM> second\n"},
    {"somebody else's file",
     {},
     "/tmp/install_log",
     [](const char* name) {
         write_file(name, "theirs\n");
         if (chown(name, somebody, somebody) != 0)
             throw fs::filesystem_error("chown", name,
                                        std::error_code{errno, std::generic_category()});
     },
     "precious\n",
     "theirs\n",
     "<OM> second\n"},
    // A name that the caller chose is opened as given, and the stream stays in use.
    {"a link at a name the caller chose",
     {{"LS_FILE", "/tmp/chosen"}},
     "/tmp/chosen",
     [](const char* name) { fs::create_symlink(victim, name); },
     "precious\n<OM> first\n<OM> second\n",
     "precious\n<OM> first\n<OM> second\n",
     nullptr},
};

TEST(TmpName, WhatIsPlantedAtTheBuiltInNameIsNeverWrittenAndTheNextLineTriesAgain)
{
    for (const auto& row : plant_cases) {
        SCOPED_TRACE(row.what);
        Isolated setup{.environment = row.environment,
                       .files = {"/tmp/install_log", victim, planted, "/tmp/made"}};
        setup.environment.emplace_back("LS_TIMESTAMP", "0");
        const Outcome outcome = isolated(setup, [&] {
            write_file(victim, "precious\n");
            row.plant(row.name);
            ls_init(nullptr);
            ls_write_log_message("OM", "first\n");
            fs::rename(row.name, planted);
            ls_write_log_message("OM", "second\n");
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        EXPECT_THAT(outcome.file(victim), Optional(std::string{row.victim_after}));
        if (row.planted_after != nullptr)
            EXPECT_THAT(outcome.file(planted), Optional(std::string{row.planted_after}));
        else
            EXPECT_EQ(outcome.file(planted), std::nullopt);
        EXPECT_EQ(outcome.file("/tmp/made"), std::nullopt);
        if (row.log_after != nullptr)
            EXPECT_THAT(outcome.file("/tmp/install_log"), Optional(std::string{row.log_after}));
        else
            EXPECT_EQ(outcome.file("/tmp/install_log"), std::nullopt);
    }
}

} // namespace
} // namespace chronicle_test
