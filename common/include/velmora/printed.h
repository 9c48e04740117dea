// The text printf makes of a format and its values, as a string of its own length.
#pragma once

#include <cstdarg>
#include <string>

namespace velmora {

// In the current locale, so that a translated format prints its numbers as the reader expects.
std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vprinted(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));

} // namespace velmora
