#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace language {

// A translated format filled in with texts: each %s or %c takes the next value, %% is a percent
// sign. A translation cannot make it read more values than it is given, or anything but texts.
std::string formatted(std::string_view format, std::initializer_list<std::string_view> values);

} // namespace language
