// Set-up: the list of ls_init, the environment over it, and the debug level.
#include "child.h"
#include "ls_api.h"
#include "velmora/attrs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace chronicle_test {
namespace {

using velmora::AttrList;

// The name that Isolated reads back by default, so every case can check this file, even when the
// log should go elsewhere.
constexpr const char* default_log = "/tmp/install_log";
// These two are read back only for a row that names one of them as its other_path.
constexpr const char* list_log = "/tmp/list_log";
constexpr const char* env_log = "/tmp/env_log";

// What every case writes after ls_init: an information line, an error line and a log line.
void probe()
{
    // At the starting level 2 this line is dropped, so its presence in a result shows that the
    // level was raised to 4. The error line shows whether debug lines pass at all, and the log
    // line comes through at any level.
    ls_write_dbg_message("OM", 4, "info\n");
    ls_write_dbg_message("OM", 2, "error\n");
    ls_write_log_message("OM", "story\n");
}

// The expected texts in the form that untimed gives, with "@" for each time stamp. The unstamped
// form has no "@", because untimed leaves a line without a time as it is.
constexpr const char* stamped = "<OM_E @> error\n<OM @> story\n";
constexpr const char* with_info = "<OM_I @> info\n<OM_E @> error\n<OM @> story\n";
constexpr const char* unstamped = "<OM_E> error\n<OM> story\n";
// The complaint is written by the service itself, under the id LS, during ls_init. It therefore
// comes before the lines of probe, which still follow at the unchanged level 2.
constexpr const char* bad_level = "<LS_E @> Invalid debugging level specified in environment "
                                  "(LS_DBG_LVL=%s)\n<OM_E @> error\n<OM @> story\n";

// One set-up and what it should leave behind. A row may stop after log; the last two members then
// stay null and no second file is read.
struct SetupCase {
    const char* what;
    Environment environment;
    void (*fill)(AttrList& list); // nothing: ls_init without a list
    int result;
    // What standard error should hold; empty when nothing goes there.
    const char* console;
    const char* log; // at the default name; nothing: never made
    const char* other_path = nullptr;
    // Must be given whenever other_path is, since the test compares it as a string.
    const char* other_log = nullptr;
};

std::string with(const char* form, const std::string& value)
{
    // Puts the value in place of the first "%s": "5" gives "(LS_DBG_LVL=5)". The form must contain
    // one, or replace throws because the position is out of range.
    std::string text{form};
    return text.replace(text.find("%s"), 2, value);
}

// Where the environment and the list both set something, they ask for different results, so the
// text shows which one won. Where a value should be ignored, the row expects what would have been
// written without it.
const SetupCase setup_cases[] = {
    {"nothing set", {}, nullptr, 0, "", stamped},
    {"LS_DEST 0 writes nowhere", {{"LS_DEST", "0"}}, nullptr, 0, "", nullptr},
    {"LS_DEST 1 writes to standard error", {{"LS_DEST", "1"}}, nullptr, 0, stamped, nullptr},
    {"LS_DEST 3 writes to both", {{"LS_DEST", "3"}}, nullptr, 0, stamped, stamped},
    {"LS_DEST with a leading blank and a sign", {{"LS_DEST", " +1"}}, nullptr, 0, stamped, nullptr},
    {"LS_DEST 7 is ignored", {{"LS_DEST", "7"}}, nullptr, 0, "", stamped},
    {"LS_DEST -1 is ignored", {{"LS_DEST", "-1"}}, nullptr, 0, "", stamped},
    {"LS_DEST as a word is ignored", {{"LS_DEST", "console"}}, nullptr, 0, "", stamped},
    {"LS_DEST with a trailing blank is ignored", {{"LS_DEST", "1 "}}, nullptr, 0, "", stamped},
    {"LS_TIMESTAMP 0 switches time stamps off", {{"LS_TIMESTAMP", "0"}}, nullptr, 0, "", unstamped},
    {"LS_TIMESTAMP 2 switches them on over the list",
     {{"LS_TIMESTAMP", "2"}},
     [](AttrList& l) { l.add_boolean(LS_ATTR_TIMESTAMP, false); },
     0,
     "",
     stamped},
    {"LS_TIMESTAMP as a word leaves them as the list set them",
     {{"LS_TIMESTAMP", "on"}},
     [](AttrList& l) { l.add_boolean(LS_ATTR_TIMESTAMP, false); },
     0,
     "",
     unstamped},
    {"LS_DBG_LVL 4 switches information on", {{"LS_DBG_LVL", "4"}}, nullptr, 0, "", with_info},
    {"LS_DBG_LVL 0 switches errors off", {{"LS_DBG_LVL", "0"}}, nullptr, 0, "", "<OM @> story\n"},
    {"LS_DBG_LVL with a leading blank", {{"LS_DBG_LVL", " 4"}}, nullptr, 0, "", with_info},
    {"the list's ls_dest",
     {},
     [](AttrList& l) { l.add_uint16(LS_ATTR_DEST, 1); },
     0,
     stamped,
     nullptr},
    {"the list's ls_dest above 3 is ignored",
     {},
     [](AttrList& l) { l.add_uint16(LS_ATTR_DEST, 4); },
     0,
     "",
     stamped},
    {"the list's ls_dest of another type is ignored",
     {},
     [](AttrList& l) { l.add_uint32(LS_ATTR_DEST, 1); },
     0,
     "",
     stamped},
    {"LS_DEST over the list's ls_dest",
     {{"LS_DEST", "2"}},
     [](AttrList& l) { l.add_uint16(LS_ATTR_DEST, 1); },
     0,
     "",
     stamped},
    {"the list's ls_timestamp",
     {},
     [](AttrList& l) { l.add_boolean(LS_ATTR_TIMESTAMP, false); },
     0,
     "",
     unstamped},
    {"the list's ls_timestamp as a plain flag is ignored",
     {},
     [](AttrList& l) { l.add_flag(LS_ATTR_TIMESTAMP); },
     0,
     "",
     stamped},
    {"the list's ls_dbg_lvl",
     {},
     [](AttrList& l) { l.add_uint16(LS_ATTR_DBG_LVL, 4); },
     0,
     "",
     with_info},
    {"the list's ls_dbg_lvl as int16, as the Python module passes it",
     {},
     [](AttrList& l) { l.add_int16(LS_ATTR_DBG_LVL, 4); },
     0,
     "",
     with_info},
    {"the list's negative ls_dbg_lvl is ignored",
     {},
     [](AttrList& l) { l.add_int16(LS_ATTR_DBG_LVL, -1); },
     0,
     "",
     stamped},
    {"the list's ls_dest as int16",
     {},
     [](AttrList& l) { l.add_int16(LS_ATTR_DEST, 1); },
     0,
     stamped,
     nullptr},
    {"the list's ls_dbg_lvl above 4 is ignored",
     {},
     [](AttrList& l) { l.add_uint16(LS_ATTR_DBG_LVL, 5); },
     0,
     "",
     stamped},
    {"the list's ls_dbg_lvl of another type is ignored",
     {},
     [](AttrList& l) { l.add_int32(LS_ATTR_DBG_LVL, 4); },
     0,
     "",
     stamped},
    {"the list's log file",
     {},
     [](AttrList& l) { l.add_string(LS_ATTR_LOG_FILE, list_log); },
     0,
     "",
     nullptr,
     list_log,
     stamped},
    {"LS_FILE over the list's log file",
     {{"LS_FILE", env_log}},
     [](AttrList& l) { l.add_string(LS_ATTR_LOG_FILE, list_log); },
     0,
     "",
     nullptr,
     env_log,
     stamped},
    {"an empty LS_FILE leaves the list's log file",
     {{"LS_FILE", ""}},
     [](AttrList& l) { l.add_string(LS_ATTR_LOG_FILE, list_log); },
     0,
     "",
     nullptr,
     list_log,
     stamped},
    {"LS_FILE alone", {{"LS_FILE", env_log}}, nullptr, 0, "", nullptr, env_log, stamped},
};

TEST(Setup, TheListThenTheEnvironmentDecideWhereAndWhatIsWritten)
{
    // ls_init changes state that lasts as long as the process, so each row needs a fresh child to
    // start from the built-in values.
    for (const auto& row : setup_cases) {
        SCOPED_TRACE(row.what);
        Isolated setup{.environment = row.environment};
        // Added to the default name, not put in its place: a row with another log file also checks
        // that the default one was never made.
        if (row.other_path != nullptr)
            setup.files.emplace_back(row.other_path);
        const Outcome outcome = isolated(setup, [&] {
            // A list is made for every row, but a row without fill passes null to ls_init, which
            // differs from passing an empty list.
            auto list = AttrList::make();
            if (row.fill != nullptr)
                row.fill(*list);
            // Handed back as an entry because a failed expectation inside the child would be lost
            // with that process; the parent compares it below.
            report(std::to_string(ls_init(row.fill != nullptr ? list->get() : nullptr)));
            // The service keeps copies: nothing of the list may be used once it is gone.
            list.reset();
            probe();
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        EXPECT_THAT(outcome.reports, ::testing::ElementsAre(std::to_string(row.result)));
        EXPECT_EQ(untimed(outcome.err), row.console);
        const auto& log = outcome.file(default_log);
        // An absent file becomes "(none)", so that both sides are plain text and a failure prints
        // something readable.
        EXPECT_EQ(log ? untimed(*log) : "(none)", row.log ? row.log : "(none)");
        if (row.other_path != nullptr) {
            const auto& other = outcome.file(row.other_path);
            // Checks the text at the chosen name, while the check above shows that the default
            // name was left alone.
            EXPECT_EQ(other ? untimed(*other) : "(none)", row.other_log);
        }
    }
}

// Each row gives LS_DBG_LVL a value outside the five levels or not wholly a number. ls_init must
// answer -1, name the value in its complaint, and leave the service usable.
TEST(Setup, ABadLsDbgLvlIsReportedAndLeavesTheLevelAndTheStepsBefore)
{
    struct Case {
        const char* value;
        // Further variables; only the last row has one, and the checks below take its presence to
        // mean that output goes to standard error.
        Environment more;
    };
    const Case cases[] = {
        {"", {}}, {"5", {}}, {"4x", {}}, {"-1", {}}, {"debug", {{"LS_DEST", "1"}}}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        Isolated setup{.environment = row.more};
        setup.environment.emplace_back("LS_DBG_LVL", row.value);
        const Outcome outcome = isolated(setup, [] {
            report(std::to_string(ls_init(nullptr)));
            // Still called after the failure: its error line passes and its information line does
            // not, which shows that the level stayed at 2.
            probe();
        });
        ASSERT_EQ(outcome.status, 0) << outcome.problem;
        EXPECT_THAT(outcome.reports, ::testing::ElementsAre("-1"));
        // An empty value leaves nothing after the equals sign: "(LS_DBG_LVL=)".
        const std::string expected = with(bad_level, row.value);
        // LS_DEST came before LS_DBG_LVL and stays applied.
        const bool console = !row.more.empty();
        EXPECT_EQ(untimed(outcome.err), console ? expected : "");
        const auto& log = outcome.file(default_log);
        // The complaint follows the destination like any other line. With LS_DEST 1 the whole text
        // goes to standard error and no file is made; otherwise the file holds all of it.
        EXPECT_EQ(log ? untimed(*log) : "(none)", console ? "(none)" : expected);
    }
}

TEST(Setup, TheDebugLevelTakesOnlyTheFiveLevels)
{
    const Outcome outcome = isolated({}, [] {
        // Read before any set-up, so it shows the level that the service starts with, 2.
        report(std::to_string(ls_get_dbg_level()));
        // A refused level must leave the last accepted one in force: after 3, both 5 and UINT_MAX
        // answer "-1 3", and after 2, 100 answers "-1 2". UINT_MAX is also what -1 becomes as an
        // unsigned int.
        for (const ls_dbglvl_t level : {4U, 0U, 3U, 5U, UINT_MAX, 1U, 2U, 100U}) {
            const int result = ls_set_dbg_level(level);
            report(std::to_string(result) + " " + std::to_string(ls_get_dbg_level()));
        }
    });
    ASSERT_EQ(outcome.status, 0) << outcome.problem;
    // Nine entries: the starting level, then the result and the level in force for each of the
    // eight calls, in order.
    EXPECT_THAT(outcome.reports, ::testing::ElementsAre("2", "0 4", "0 0", "0 3", "-1 3", "-1 3",
                                                        "0 1", "0 2", "-1 2"));
}

} // namespace
} // namespace chronicle_test
