// Release names of installed roots: reading the name and build id of a root, and comparing two
// names field by field.
#include "td_api.h"
#include "td_lib.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t name_limit = 256;
constexpr int invalid = -2;
constexpr int too_long = -101;
constexpr std::size_t number_parts = 20;

enum Field { product, first_number, second_number, first_word, second_word, last_number, fields };
using Fields = std::array<std::string, fields>;

bool all_of(const std::string& text, int (*kind)(int), bool dots)
{
    return std::all_of(text.begin(), text.end(), [&](char c) {
        return kind(static_cast<unsigned char>(c)) != 0 || (dots && c == '.');
    });
}

bool is_number(const std::string& token)
{
    return !token.empty() && std::isdigit(static_cast<unsigned char>(token[0])) != 0 &&
           all_of(token, isdigit, true);
}

bool is_word(const std::string& token)
{
    return !token.empty() && all_of(token, isalpha, false);
}

std::string cleaned(std::string token)
{
    for (auto& c : token)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!token.empty() && std::isspace(static_cast<unsigned char>(token.back())) != 0)
        token.pop_back();
    return token;
}

std::vector<std::string> tokens(const std::string& name)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const auto stop = name.find('_', at);
        out.push_back(cleaned(name.substr(at, stop - at)));
        if (stop == std::string::npos)
            return out;
        at = stop + 1;
    }
}

// 0 with the six fields, or -2 for a name that is not a release name.
int prod_tokenize(Fields& out, const std::string& name)
{
    const auto parts = tokens(name);
    if (parts.size() < 2 || parts[0].empty() ||
        !std::isalpha(static_cast<unsigned char>(parts[0][0])))
        return invalid;
    if (parts[0] != "BRENVIK" || !is_number(parts[1]))
        return invalid;
    out[product] = parts[0];
    out[first_number] = parts[1];
    std::size_t at = 2;
    if (at < parts.size() && !parts[at].empty() &&
        std::isdigit(static_cast<unsigned char>(parts[at][0]))) {
        if (!is_number(parts[at]))
            return invalid;
        out[second_number] = parts[at++];
    }
    if (at < parts.size()) {
        // An empty token here leaves the first word empty.
        if (!parts[at].empty() && !is_word(parts[at]))
            return invalid;
        out[first_word] = parts[at++];
    }
    if (at < parts.size()) {
        if (!is_word(parts[at]))
            return invalid;
        out[second_word] = parts[at++];
    }
    if (at < parts.size()) {
        if (!is_number(parts[at]))
            return invalid;
        out[last_number] = parts[at];
    }
    return 0;
}

std::vector<unsigned long> number_parts_of(const std::string& text)
{
    std::vector<unsigned long> out;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto stop = std::min(text.find('.', at), text.size());
        out.push_back(std::strtoul(text.substr(at, stop - at).c_str(), nullptr, 10));
        at = stop + 1;
    }
    return out;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Numbers compare part by part; whatever one has beyond the other decides only when not zero.
// Parts beyond the table's twenty count as the twentieth's remainder: they are ignored.
int vstrcoll(const std::string& a, const std::string& b)
{
    if (!a.empty() && std::isalpha(static_cast<unsigned char>(a[0])) != 0)
        return sign(std::strcoll(a.c_str(), b.c_str()));
    auto x = number_parts_of(a);
    auto y = number_parts_of(b);
    x.resize(std::min(x.size(), number_parts));
    y.resize(std::min(y.size(), number_parts));
    const auto longest = std::max(x.size(), y.size());
    x.resize(longest, 0);
    y.resize(longest, 0);
    for (std::size_t at = 0; at < longest; ++at) {
        if (x[at] != y[at])
            return x[at] > y[at] ? 1 : -1;
    }
    return 0;
}

struct Walk {
    std::optional<int> decision;
    std::optional<int> result; // set when the walk ends with a value
};

// Fields that compared equal so far leave the comparison undecided.
bool decided(const Walk& walk)
{
    return walk.decision && *walk.decision != 0;
}

void compare_a_fields(const Fields& a, const Fields& b, Walk& walk)
{
    for (int field = product; field < fields && !walk.result; ++field) {
        if (a[field].empty())
            continue;
        const bool b_has = !b[field].empty();
        switch (field) {
        case product:
            if (a[field] != b[field])
                walk.result = invalid;
            break;
        case first_number:
            if (!b_has)
                walk.result = invalid;
            else
                walk.decision = vstrcoll(a[field], b[field]);
            break;
        case first_word:
            if (!b[second_number].empty()) {
                walk.result = invalid;
            } else if (b_has) {
                if (a[field] != b[field])
                    walk.result = decided(walk) ? *walk.decision : invalid;
            } else if (!decided(walk)) {
                walk.result = 1;
            } else {
                return;
            }
            break;
        default:
            if (!b_has)
                walk.result = invalid;
            else if (!decided(walk))
                walk.decision = vstrcoll(a[field], b[field]);
        }
    }
}

void compare_b_fields(const Fields& a, const Fields& b, Walk& walk)
{
    for (int field = product; field < fields && !walk.result; ++field) {
        if (b[field].empty() || field == product)
            continue;
        if (field != first_word) {
            if (a[field].empty())
                walk.result = invalid;
            continue;
        }
        if (!a[second_number].empty())
            walk.result = invalid;
        else if (a[field].empty() && !decided(walk))
            walk.result = -1;
        else if (a[field].empty())
            return;
    }
}

// Reads up to `count` lines of the file; false when it cannot be opened.
bool first_lines(const std::string& path, std::size_t count, std::vector<std::string>& lines)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::string line;
    while (lines.size() < count && std::getline(file, line))
        lines.push_back(line);
    return true;
}

void put_text(char* out, std::size_t size, const std::string& text)
{
    if (out == nullptr || size == 0)
        return;
    const auto length = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

extern "C" int td_prod_vcmp(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return invalid;
    if (std::strlen(a) > name_limit || std::strlen(b) > name_limit)
        return too_long;
    Fields x;
    Fields y;
    if (prod_tokenize(x, a) != 0 || prod_tokenize(y, b) != 0)
        return invalid;
    Walk walk;
    compare_a_fields(x, y, walk);
    if (!walk.result)
        compare_b_fields(x, y, walk);
    return walk.result ? *walk.result : walk.decision.value_or(0);
}

extern "C" char* td_get_value(char* line, char separator)
{
    char* found = std::strchr(line, separator);
    if (found == nullptr)
        return nullptr;
    std::string value = found + 1;
    value = trimmed(value.substr(0, value.find('\n')));
    // The line is changed in place: the value is moved to the front of what followed the
    // separator.
    std::memcpy(found + 1, value.c_str(), value.size() + 1);
    return found + 1;
}

extern "C" int td_is_new_var_sadm(const char* root)
{
    const std::string alternate = td_get_rootdir();
    std::ifstream file(alternate + "/var/sadm/system/admin/INST_RELEASE");
    if (!file)
        file.open(std::string(root != nullptr ? root : "") + "/var/sadm/softinfo/INST_RELEASE");
    if (!file)
        return -1;
    std::optional<std::string> os;
    std::optional<std::string> version;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        const char* value = td_get_value(text.data(), '=');
        if (value == nullptr)
            continue;
        if (line.starts_with("OS="))
            os = value;
        else if (line.starts_with("VERSION="))
            version = value;
    }
    if (!os || !version)
        return -1;
    return td_prod_vcmp((*os + "_" + *version).c_str(), "Brenvik_2.5") >= 0 ? 1 : 0;
}

extern "C" int td_get_release(const char* root, char* version, size_t size, char* minor,
                              size_t minor_size)
{
    if (version == nullptr)
        return 0;
    put_text(version, size, "");
    const std::string base = root != nullptr ? root : "";
    const std::string path =
        base + (td_is_new_var_sadm(root) == 0 ? "/var/sadm/softinfo/INST_RELEASE"
                                              : "/var/sadm/system/admin/INST_RELEASE");
    std::vector<std::string> lines;
    if (!first_lines(path, 2, lines) || lines.size() < 2 || !lines[0].starts_with("OS=Brenvik") ||
        !lines[1].starts_with("VERSION="))
        return 0;
    const std::string value = lines[1].substr(std::strlen("VERSION="));
    if (value.empty() || std::isdigit(static_cast<unsigned char>(value[0])) == 0)
        return 0;
    if (value.size() > 2 && value[1] == '.' && std::isdigit(static_cast<unsigned char>(value[2])) &&
        minor != nullptr)
        put_text(minor, minor_size, value.substr(2));
    put_text(version, size, "Brenvik_" + value);
    return 1;
}

extern "C" int td_get_build_id(const char* root, char* text, size_t size)
{
    if (root == nullptr || text == nullptr || size == 0)
        return 0;
    std::vector<std::string> lines;
    if (!first_lines(std::string(root) + "/etc/release", 1, lines) || lines.empty())
        return 0;
    static const std::array<std::string, 4> dropped{"Community", "Edition", "X86", "SPARC"};
    std::string joined;
    std::size_t index = 0;
    std::size_t at = 0;
    const auto& line = lines[0];
    while (at < line.size()) {
        const auto start = line.find_first_not_of(" \n", at);
        if (start == std::string::npos)
            break;
        const auto stop = std::min(line.find_first_of(" \n", start), line.size());
        const auto word = line.substr(start, stop - start);
        at = stop;
        if (index++ < 2 || std::find(dropped.begin(), dropped.end(), word) != dropped.end())
            continue;
        joined += word + " ";
    }
    if (joined.empty())
        return 0;
    put_text(text, size, joined);
    return 1;
}
