#pragma once

#include <cstddef>
#include <string_view>

namespace users {

// The number of characters of a UTF-8 text; a byte that starts no character counts as one.
std::size_t text_length(std::string_view text);

} // namespace users
