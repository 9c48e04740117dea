// The always-on check of a library's callers.
#pragma once

namespace velmora {

// A caller's programming error: the process stops, naming the library and the broken expression
// as the library's interface states it, in every build.
[[noreturn]] void assertion_failed(const char* library, const char* expression);

} // namespace velmora
