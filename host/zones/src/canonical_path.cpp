// Paths in the canonical form that the zones calls compare and store.
#include "host/instzones.h"

#include <cstring>

// Each part is copied down over what it follows; the result is never longer than the path.
extern "C" void z_canoninplace(char* path)
{
    if (path == nullptr || *path == '\0')
        return;
    const bool absolute = *path == '/';
    const char* in = path;
    char* out = path;
    while (*in != '\0') {
        while (*in == '/')
            ++in;
        const char* end = in;
        while (*end != '\0' && *end != '/')
            ++end;
        const auto length = static_cast<std::size_t>(end - in);
        const bool current_folder = length == 1 && *in == '.';
        if (length > 0 && !current_folder) {
            if (out != path || absolute)
                *out++ = '/';
            std::memmove(out, in, length);
            out += length;
        }
        in = end;
    }
    if (out == path)
        *out++ = absolute ? '/' : '.';
    *out = '\0';
}
