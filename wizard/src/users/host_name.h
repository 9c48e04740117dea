#pragma once

#include <string>

namespace users {

// The name the new system gets when the user gives none.
inline constexpr const char* default_host_name = "velmora";

enum class HostNameProblem { none, missing, too_long, invalid_characters, invalid_ending };

// The first rule of a computer name that the name breaks. A leading "-" or "." is allowed.
HostNameProblem host_name_problem(const std::string& name);

// The markup of the computer name's info label for a problem, translated.
std::string host_name_error(HostNameProblem problem);

} // namespace users
