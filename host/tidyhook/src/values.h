// The values that the finish script is given, and whether each can go into an account file. A
// value that would add a field or a line there, or read as something else, is refused: the
// files have no way to escape a separator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::tidyhook {

struct Values {
    std::string root;      // -B: the installed system's root
    std::string root_hash; // -R: root's password hash; empty leaves root's entry as it is
    std::string user_name; // -n: the account's full name
    std::string login;     // -l: empty for no account
    std::string user_hash; // -p: empty locks the account's password
    unsigned long gid = 0; // -G
    unsigned long uid = 0; // -U
};

// The reason a value is refused, or nothing when all are fit. Never quotes a hash.
std::optional<std::string> refusal(const Values& values);

bool valid_hash(std::string_view hash);
bool valid_login(std::string_view login);
bool valid_full_name(std::string_view name);
// A decimal id, as an option gives it.
std::optional<unsigned long> parse_id(std::string_view text);

} // namespace velmora::tidyhook
