// What the two-digit date and time fields accept while the user types, and how they are written
// once the user leaves them.
#pragma once

#include <string>
#include <string_view>

namespace velmora::timezone {

// Whether one typed character may go into a field that shows current, inserted at position,
// given the field's upper bound. Longer insertions (a paste, the spin button's own writing) are
// not judged here.
bool accepts_character(std::string_view current, char typed, int position, int upper);

// The whole number a field's text starts with; 0 when it starts with none.
int leading_number(std::string_view text);

// A field's number written with at least two digits.
std::string two_digits(int value);

} // namespace velmora::timezone
