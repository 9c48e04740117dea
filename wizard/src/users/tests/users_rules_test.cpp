/*
 * Exercises the rules for log-in names, computer names and paste gestures as plain functions,
 * without creating a widget. The tables of log-in names are checked against fixture_account
 * instead of the real password database, so their results do not depend on the machine. One test
 * uses the system's own database on purpose. Error markup is compared either as the raw string or,
 * through shown_text, as the text left after parsing.
 */
#include "users/host_name.h"
#include "users/login_name.h"
#include "users/paste_gesture.h"

#include <X11/keysym.h>
#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace users {
namespace {

// The same id as jack in fixture_account, which makes that name the installer's own account and
// not a taken one.
constexpr uid_t own_uid = 101;

// X's modifier bits (X11/X.h, whose macros clash with GoogleTest's names).
constexpr unsigned ShiftMask = 1U << 0;
constexpr unsigned ControlMask = 1U << 2;
constexpr unsigned Mod1Mask = 1U << 3;

// Accounts as a password database of a live system would hold them.
std::optional<uid_t> fixture_account(const std::string& name)
{
    // Built on the first call and kept. The keys are case-sensitive, so "Root" is not found
    // although "root" is.
    static const std::map<std::string, uid_t> accounts{{"root", 0}, {"daemon", 1}, {"jack", 101}};
    const auto found = accounts.find(name);
    if (found == accounts.end())
        return std::nullopt;
    return found->second;
}

// The text a label shows for a markup, and whether the markup parses at all.
std::optional<std::string> shown_text(const std::string& markup)
{
    std::string text;
    // The callbacks left null are skipped by GLib, so tags and attributes must parse but leave no
    // trace in the result.
    GMarkupParser parser{};
    // GLib may deliver the text in several pieces, for example around nested elements, so each
    // piece is appended.
    parser.text = [](GMarkupParseContext*, const gchar* part, gsize length, gpointer data,
                     GError**) { static_cast<std::string*>(data)->append(part, length); };
    // The context keeps pointers to parser and text, so both must outlive it. With no destroy
    // function, text stays owned by this function.
    GMarkupParseContext* context = g_markup_parse_context_new(&parser, {}, &text, nullptr);
    // GLib's parser refuses a document that does not begin with an element, and a label's markup
    // may be bare text.
    const std::string document = "<markup>" + markup + "</markup>";
    // The -1 says that the string ends at its null byte. Only end_parse notices an element that
    // was left open, so both calls must succeed.
    const bool parsed = g_markup_parse_context_parse(context, document.c_str(), -1, nullptr) != 0 &&
                        g_markup_parse_context_end_parse(context, nullptr) != 0;
    g_markup_parse_context_free(context);
    if (!parsed)
        return std::nullopt;
    return text;
}

struct LoginCase {
    const char* name;
    LoginNameProblem problem;
};

TEST(LoginName, EachRuleAndTheLastFailingOneWins)
{
    // Eight characters pass and nine fail. "123456789" breaks two rules, all digits and length,
    // and gives too_long because the length rule comes last.
    const LoginCase cases[] = {
        {"", LoginNameProblem::none},
        {"alice", LoginNameProblem::none},
        {"a.b_c-d", LoginNameProblem::none},
        {"abcdefgh", LoginNameProblem::none},
        {"jack", LoginNameProblem::none}, // the installer's own account
        {"abcdefghi", LoginNameProblem::too_long},
        {"12345", LoginNameProblem::all_digits},
        {"123456789", LoginNameProblem::too_long},
        {"root", LoginNameProblem::cannot_be_used},
        {"daemon", LoginNameProblem::cannot_be_used},
        {"Root", LoginNameProblem::none},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(login_name_problem(name, own_uid, fixture_account), problem) << name;
}

TEST(LoginName, RefusesWhatWouldEscapeOrBreakTheAccountOrItsDataSet)
{
    // Each of these is short and none is all digits, so no later rule can replace cannot_be_used
    // as the result.
    const char* const refused[] = {
        "../..",
        "a/b",
        "/",
        "a:b",
        "a b",
        " a",
        "a\tb",
        "a\nb",
        "a\x7f",
        "a\x01",
        "-rf",
        "-",
        ".",
        "..",
        "a@b",
        "a%b",
        "a#b",
        "a'b",
        "a\"b",
        "a;b",
        "a$",
        "a*",
        "\xc3\xa9t\xc3\xa9",
    };
    for (const char* name : refused)
        EXPECT_EQ(login_name_problem(name, own_uid, fixture_account),
                  LoginNameProblem::cannot_be_used)
            << name;
    // A dash is refused only at the front, and a dot at the front is refused only when the whole
    // name is "." or "..".
    EXPECT_EQ(login_name_problem(".dot", own_uid, fixture_account), LoginNameProblem::none);
    EXPECT_EQ(login_name_problem("a-", own_uid, fixture_account), LoginNameProblem::none);
}

TEST(LoginName, LooksNamesUpInTheSystemsPasswordDatabase)
{
    // Relies on the machine running the test: root must have the id 0 there and the second name
    // must not exist.
    EXPECT_EQ(system_account("root"), uid_t{0});
    EXPECT_EQ(system_account("no-such-account-here"), std::nullopt);
    // With the third argument left out, system_account does the lookup. It finds 0, which differs
    // from 101, so the name counts as taken.
    EXPECT_EQ(login_name_problem("root", own_uid), LoginNameProblem::cannot_be_used);
}

TEST(LoginName, ErrorTextsShowTheNameLiterally)
{
    // Parsing undoes the escaping. If the name went in unescaped, its <b> would open an element
    // that nothing closes, and shown_text would return no value.
    EXPECT_EQ(shown_text(login_name_error("a<b>&c", LoginNameProblem::cannot_be_used)),
              "Error: \"a<b>&c\" cannot be used");
    // The quotes around the name become &quot; because the translated format is escaped as well,
    // before the name replaces its %s.
    EXPECT_EQ(login_name_error("root", LoginNameProblem::cannot_be_used),
              "<span size=\"smaller\"><span font_desc=\"Bold\">Error: </span>&quot;root&quot; "
              "cannot be used</span>");
    EXPECT_EQ(login_name_error("12345", LoginNameProblem::all_digits),
              "Log-in name cannot be all digits");
    EXPECT_EQ(login_name_error("abcdefghi", LoginNameProblem::too_long),
              "Log-in name cannot be greater than 8 characters");
    EXPECT_EQ(login_name_error("alice", LoginNameProblem::none), "");
}

// The name is a std::string, not a pointer, because the cases at the length limit are built by
// repeating a character.
struct HostCase {
    std::string name;
    HostNameProblem problem;
};

TEST(HostName, TheFirstBrokenRuleGivesTheProblem)
{
    // 256 characters pass and 257 do not. Names that break two rules show the order: 256 letters
    // and a space give too_long, and "a b-" gives invalid_characters, not invalid_ending.
    const HostCase cases[] = {
        {"my-host", HostNameProblem::none},
        {"-lead", HostNameProblem::none},
        {".lead", HostNameProblem::none},
        {"Host_1.example", HostNameProblem::none},
        {std::string(256, 'a'), HostNameProblem::none},
        {"", HostNameProblem::missing},
        {std::string(257, 'a'), HostNameProblem::too_long},
        {std::string(256, 'a') + " ", HostNameProblem::too_long},
        {"my host", HostNameProblem::invalid_characters},
        {"h\xc3\xb4te", HostNameProblem::invalid_characters},
        {"a/b", HostNameProblem::invalid_characters},
        {"a b-", HostNameProblem::invalid_characters},
        {"my-host.", HostNameProblem::invalid_ending},
        {"my-host-", HostNameProblem::invalid_ending},
        {"my-host_", HostNameProblem::invalid_ending},
        {"-", HostNameProblem::invalid_ending},
    };
    for (const auto& [name, problem] : cases)
        EXPECT_EQ(host_name_problem(name), problem) << name;
}

TEST(HostName, EachProblemHasItsTextInTheErrorMarkup)
{
    // The expected texts are the untranslated ones, so the test needs a run in which gettext finds
    // no translation.
    const std::pair<HostNameProblem, const char*> texts[] = {
        {HostNameProblem::missing, "A computer name is required."},
        {HostNameProblem::too_long, "Computer name exceeds maximum length."},
        {HostNameProblem::invalid_characters, "Computer name contains invalid characters."},
        {HostNameProblem::invalid_ending, "Computer name ends with invalid character."},
    };
    for (const auto& [problem, text] : texts)
        EXPECT_EQ(host_name_error(problem),
                  std::string{"<span size=\"smaller\"><span font_desc=\"Bold\">Error: </span>"} +
                      text + "</span>");
    EXPECT_EQ(host_name_error(HostNameProblem::none), "");
}

TEST(PasteGesture, ControlVInsertAndTheMiddleButtonPaste)
{
    // The second row shows that a further modifier does not stop Control+v from matching, and the
    // Insert rows that this key needs none.
    const struct {
        unsigned keyval;
        unsigned modifiers;
        bool pastes;
    } keys[] = {
        {XK_v, ControlMask, true},
        {XK_v, ControlMask | Mod1Mask, true},
        {XK_Insert, 0, true},
        {XK_Insert, ShiftMask, true},
        {XK_KP_Insert, ShiftMask, true},
        {XK_v, 0, false},
        {XK_v, ShiftMask, false},
        {XK_c, ControlMask, false},
        {XK_a, ControlMask, false},
    };
    for (const auto& key : keys)
        EXPECT_EQ(key_pastes(key.keyval, key.modifiers), key.pastes)
            << key.keyval << " " << key.modifiers;
    EXPECT_TRUE(button_pastes(2));
    EXPECT_FALSE(button_pastes(1));
    EXPECT_FALSE(button_pastes(3));
}

} // namespace
} // namespace users
