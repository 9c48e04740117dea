#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

// What the users screen accepts as a log-in name. The name becomes an account, a home directory
// and a ZFS data set on a disk that has already been erased when they are made, so a name that
// any of them would refuse is turned away here, while the user can still change it.
namespace users {

enum class LoginNameProblem { none, cannot_be_used, all_digits, too_long };

// The user id of an existing account of that name, if there is one.
using AccountLookup = std::function<std::optional<uid_t>(const std::string& name)>;

// The password database of the running system.
std::optional<uid_t> system_account(const std::string& name);

// The problem to show for a log-in name; an empty name has none. The account that the installer
// itself creates (own_uid) may already exist.
LoginNameProblem login_name_problem(const std::string& name, uid_t own_uid,
                                    const AccountLookup& lookup = system_account);

// The markup of the log-in name's info label for a problem, translated: the error markup around
// the name that cannot be used (escaped), the bare text for the others.
std::string login_name_error(const std::string& name, LoginNameProblem problem);

} // namespace users
