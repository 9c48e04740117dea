#include "values.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velmora::tidyhook {
namespace {

constexpr std::size_t longest_login = 32;
constexpr std::size_t longest_text = 1024;
constexpr unsigned long largest_id = 2147483646; // ids stay below the 32-bit "nobody" values
constexpr unsigned char first_printable = 0x21;
constexpr unsigned char last_printable = 0x7e;
constexpr unsigned char space = 0x20;
constexpr unsigned char delete_character = 0x7f;

} // namespace

// A hash as crypt makes it: printable characters without blanks and without the field
// separator. Nothing else can be a hash, so nothing else is written where one goes.
bool valid_hash(std::string_view hash)
{
    return hash.size() <= longest_text && std::all_of(hash.begin(), hash.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u >= first_printable && u <= last_printable && c != ':';
           });
}

// The portable set of login names: letters, digits, ".", "_" and "-", not starting with "-"
// (which tools would read as an option) and not all digits (which they would read as an id).
bool valid_login(std::string_view login)
{
    if (login.empty() || login.size() > longest_login || login.front() == '-')
        return false;
    const auto portable = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    };
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return std::all_of(login.begin(), login.end(), portable) &&
           !std::all_of(login.begin(), login.end(), digit);
}

// Any text but the field separator and control characters, so that it stays one field of one
// line.
bool valid_full_name(std::string_view name)
{
    return name.size() <= longest_text && std::none_of(name.begin(), name.end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return c == ':' || u < space || u == delete_character;
           });
}

std::optional<unsigned long> parse_id(std::string_view text)
{
    unsigned long id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || id > largest_id)
        return std::nullopt;
    return id;
}

std::optional<std::string> refusal(const Values& values)
{
    if (values.root.empty() || values.root.front() != '/')
        return "the target root must be an absolute path";
    if (!valid_hash(values.root_hash))
        return "the root password hash is not a password hash";
    if (values.login.empty())
        return std::nullopt; // no account: its other values are not used
    if (!valid_login(values.login))
        return "the login is not a valid login name";
    if (!valid_full_name(values.user_name))
        return "the user's full name holds a colon or a control character";
    if (!valid_hash(values.user_hash))
        return "the user's password hash is not a password hash";
    if (values.uid == 0)
        return "the new account cannot have the user id 0";
    return std::nullopt;
}

} // namespace velmora::tidyhook
