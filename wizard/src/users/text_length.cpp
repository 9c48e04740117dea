#include "users/text_length.h"

#include <algorithm>

namespace users {

std::size_t text_length(std::string_view text)
{
    // Continuation bytes (10xxxxxx) belong to the character before them.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

} // namespace users
