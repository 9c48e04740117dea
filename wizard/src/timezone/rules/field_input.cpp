/*
 * Judges a typed digit by the number the field would then hold, and converts between field text
 * and numbers.
 */
#include "timezone/rules/field_input.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace velmora::timezone {
namespace {

constexpr std::size_t longest_text = 2;

bool is_digit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

bool accepts_character(std::string_view current, char typed, int position, int upper)
{
    if (!is_digit(typed))
        return false;
    // Position 0 puts the digit in front, any other at the end: with "3" shown and an upper bound
    // of 23, a 2 typed in front gives 23 and passes.
    const bool appended = position != 0 || current.empty();
    const std::string text = appended ? std::string(current) + typed : typed + std::string(current);
    return text.size() <= longest_text && leading_number(text) <= upper;
}

int leading_number(std::string_view text)
{
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

std::string two_digits(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

} // namespace velmora::timezone
