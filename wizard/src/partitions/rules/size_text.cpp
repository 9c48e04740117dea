/*
 * Checks and reads the text of a size field without depending on the locale, by turning a comma
 * into a point.
 */
#include "size_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace velmora::partitions {

double size_text_value(std::string_view text)
{
    std::string number{text};
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

bool size_text_acceptable(std::string_view text, double upper)
{
    const auto first_other = std::find_if(text.begin(), text.end(), [](char c) {
        return !std::isdigit(static_cast<unsigned char>(c));
    });
    // In "12.5" two characters remain from the sign on, which passes; "12.50" leaves three and is
    // refused.
    if (first_other != text.end() && text.end() - first_other > 2)
        return false;
    return size_text_value(text) <= upper;
}

} // namespace velmora::partitions
