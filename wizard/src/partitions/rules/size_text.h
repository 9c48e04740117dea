// What may be typed into a size spinner: a number of GB with at most one decimal, no larger than
// the spinner allows. The decimal sign may be a point or the locale's comma.
#pragma once

#include <string_view>

namespace velmora::partitions {

bool size_text_acceptable(std::string_view text, double upper);

// The value of such a text; 0 for one that is not a number.
double size_text_value(std::string_view text);

} // namespace velmora::partitions
