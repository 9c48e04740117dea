/*
 * Formats in two passes: the first measures the text, the second fills a string of that size.
 */
#include "velmora/printed.h"

#include <cstdio>

namespace velmora {

std::string vprinted(const char* format, va_list arguments)
{
    va_list measure;
    // vsnprintf uses up its argument list, so measuring needs a copy.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // Covers empty text and a formatting error alike.
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

std::string printed(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = vprinted(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace velmora
