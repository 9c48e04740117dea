#include "users/login_name.h"

#include "users/error_markup.h"
#include "users/text_length.h"

#include <libintl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

namespace users {

namespace {

constexpr std::size_t longest_login_name = 8;
// When the system names no size for a password entry, one that fits any real one.
constexpr std::size_t fallback_entry_size = 16384;

// The buffer that getpwnam_r needs, found once.
std::size_t password_entry_size()
{
    static const std::size_t size = [] {
        const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
        return suggested > 0 ? static_cast<std::size_t>(suggested) : fallback_entry_size;
    }();
    return size;
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What passwd, the home directory and a ZFS data set all take: no path separator, no field
// separator of the password file, no blank or control character, nothing that reads as an option,
// and neither of the two names that mean a directory itself.
bool safe_as_name(const std::string& name)
{
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) {
        return is_letter(c) || is_digit(c) || c == '.' || c == '_' || c == '-';
    });
    return plain && name.front() != '-' && name != "." && name != "..";
}

bool used_by_another(const std::string& name, uid_t own_uid, const AccountLookup& lookup)
{
    const auto uid = lookup(name);
    return uid && *uid != own_uid;
}

} // namespace

std::optional<uid_t> system_account(const std::string& name)
{
    std::vector<char> buffer(password_entry_size());
    passwd entry{};
    passwd* found = nullptr;
    if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return found->pw_uid;
}

LoginNameProblem login_name_problem(const std::string& name, uid_t own_uid,
                                    const AccountLookup& lookup)
{
    if (name.empty())
        return LoginNameProblem::none;

    // Every rule is checked, and the last one that fails is the one the user reads. A name that
    // would be unsafe is refused as a taken one is.
    const std::array<std::pair<bool, LoginNameProblem>, 3> rules{{
        {!safe_as_name(name) || used_by_another(name, own_uid, lookup),
         LoginNameProblem::cannot_be_used},
        {std::all_of(name.begin(), name.end(), is_digit), LoginNameProblem::all_digits},
        {text_length(name) > longest_login_name, LoginNameProblem::too_long},
    }};
    auto problem = LoginNameProblem::none;
    for (const auto& [fails, rule] : rules)
        if (fails)
            problem = rule;
    return problem;
}

std::string login_name_error(const std::string& name, LoginNameProblem problem)
{
    switch (problem) {
    case LoginNameProblem::cannot_be_used:
        return error_markup(
            with_value(markup_escaped(gettext("\"%s\" cannot be used")), markup_escaped(name)));
    // These two are shown without the error markup.
    case LoginNameProblem::all_digits:
        return markup_escaped(gettext("Log-in name cannot be all digits"));
    case LoginNameProblem::too_long:
        return markup_escaped(gettext("Log-in name cannot be greater than 8 characters"));
    case LoginNameProblem::none:
        break;
    }
    return {};
}

} // namespace users
