/*
 * Writes the failed expression and its library to stderr, then aborts the process.
 */
#include "velmora/assertion.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

void assertion_failed(const char* library, const char* expression)
{
    std::fprintf(stderr, "%s: assertion failed: %s\n", library, expression);
    std::abort();
}

} // namespace velmora
