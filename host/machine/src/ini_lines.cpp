/*
 * Cuts text into section headers and settings in one pass and throws MachineError at the first
 * line that is neither. split_lines takes one raw line at a time, strips it, and picks
 * section_line or setting_line by its first character. The helpers pass views into the caller's
 * text, and strings are copied only when a Line is built, so the result may outlive the text. A
 * setting does not record its section; only the order of the lines tells.
 */
#include "ini_lines.h"

#include "velmora/machine.h"

#include <algorithm>

namespace velmora::ini {
namespace {

// Counting '\r' as a blank lets trim remove it from lines that end in "\r\n".
constexpr std::string_view blanks = " \t\r";

std::string_view trim(std::string_view text)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string_view without_comment(std::string_view text)
{
    // There is no quoting: "a = b#c" gives the value "b". Without a '#', find returns npos and
    // substr keeps the whole line.
    return text.substr(0, text.find('#'));
}

bool is_word(std::string_view text)
{
    // all_of is true for an empty range, so emptiness is tested separately.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

bool has_control_character(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 text, would be negative and count
        // as control characters without the cast.
        return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r';
    });
}

Line section_line(std::string_view inside, int number, const std::string& file)
{
    inside = trim(inside);
    const auto space = inside.find_first_of(blanks);
    const auto kind = inside.substr(0, space);
    const auto name =
        space == std::string_view::npos ? std::string_view{} : trim(inside.substr(space));
    if (!is_word(kind) || name.find_first_of(blanks) != std::string_view::npos)
        throw MachineError(file, number, "a section header is [kind] or [kind name]");
    return {Line::Kind::section, number, std::string(kind), std::string(name), {}, {}};
}

Line setting_line(std::string_view text, int number, const std::string& file)
{
    // The first '=' splits the line, so a value may contain more: "a=b=c" gives "b=c".
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        throw MachineError(file, number, "expected [section] or key = value");
    const auto key = trim(text.substr(0, equals));
    const auto value = trim(text.substr(equals + 1));
    if (!is_word(key))
        throw MachineError(file, number, "a key is a lower-case word before '='");
    if (value.empty())
        throw MachineError(file, number, "no value for " + std::string(key));
    return {Line::Kind::setting, number, {}, {}, std::string(key), std::string(value)};
}

} // namespace

std::vector<Line> split_lines(std::string_view text, const std::string& file)
{
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        // Blank and comment lines count too, so errors give the line's number in the file.
        ++number;
        const auto end = text.find('\n');
        const auto raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        // Tested on the raw line, so a control character inside a comment is refused as well.
        if (has_control_character(raw))
            throw MachineError(file, number, "the line holds a control character");
        const auto line = trim(without_comment(raw));
        if (line.empty())
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw MachineError(file, number, "a section header ends with ']'");
            // A lone "[" has already failed the test for ']', so the size is at least 2 and the
            // subtraction cannot wrap.
            lines.push_back(section_line(line.substr(1, line.size() - 2), number, file));
        } else {
            lines.push_back(setting_line(line, number, file));
        }
    }
    return lines;
}

} // namespace velmora::ini
