// An input that stands for several texts: the pieces between its zero bytes, so that a mutation
// can grow or shrink one text without moving the others' fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::fuzz {

// Exactly `count` pieces: the last takes the rest, zero bytes and all, and missing ones are empty.
inline std::vector<std::string> pieces(const std::uint8_t* data, std::size_t size,
                                       std::size_t count)
{
    std::vector<std::string> out(count);
    std::size_t piece = 0;
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] == 0 && piece + 1 < count)
            ++piece;
        else
            out[piece] += static_cast<char>(data[at]);
    }
    return out;
}

} // namespace velmora::fuzz
