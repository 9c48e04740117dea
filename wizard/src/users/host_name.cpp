/*
 * Checks a computer name against an ordered table of rules and builds the label's markup for a
 * problem from the same table. host_name_problem goes from name to problem and host_name_error
 * from problem to text, so a new rule needs only one new entry here besides its enumerator.
 */
#include "users/host_name.h"

#include "users/error_markup.h"
#include "users/text_length.h"

#include <libintl.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace users {

namespace {

constexpr std::size_t longest_host_name = 256;

bool is_host_name_character(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

struct HostNameRule {
    HostNameProblem problem;
    bool (*holds)(const std::string& name);
    // Kept untranslated; gettext runs when the error is built, so the language in effect then
    // decides.
    const char* text;
};

// The order matters. The last rule calls name.back(), which is undefined for an empty string, and
// relies on the first rule having stopped such a name.
const std::array<HostNameRule, 4> host_name_rules{{
    {HostNameProblem::missing, [](const std::string& name) { return !name.empty(); },
     "A computer name is required."},
    {HostNameProblem::too_long,
     [](const std::string& name) { return text_length(name) <= longest_host_name; },
     "Computer name exceeds maximum length."},
    {HostNameProblem::invalid_characters,
     [](const std::string& name) {
         return std::all_of(name.begin(), name.end(), is_host_name_character);
     },
     "Computer name contains invalid characters."},
    {HostNameProblem::invalid_ending,
     [](const std::string& name) {
         return std::string_view{"-._"}.find(name.back()) == std::string_view::npos;
     },
     "Computer name ends with invalid character."},
}};

} // namespace

HostNameProblem host_name_problem(const std::string& name)
{
    for (const auto& rule : host_name_rules)
        if (!rule.holds(name))
            return rule.problem;
    return HostNameProblem::none;
}

std::string host_name_error(HostNameProblem problem)
{
    for (const auto& rule : host_name_rules)
        if (rule.problem == problem)
            return error_markup(markup_escaped(gettext(rule.text)));
    return {};
}

} // namespace users
