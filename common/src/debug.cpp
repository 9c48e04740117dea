/*
 * Composes debug and log messages in a fixed buffer on the stack, cut to the module's bound, and
 * passes them to the logging service.
 */
#include "velmora/debug.h"

#include "ls_api.h"

#include <array>
#include <cstdio>

namespace velmora {
namespace {

using Text = std::array<char, DebugWriter::max_bound + 1>;

// The extra byte holds the terminator; the constructor caps the bound at max_bound, so bound + 1
// never exceeds the array.
void compose(Text& text, std::size_t bound, const char* format, va_list arguments)
{
    std::vsnprintf(text.data(), bound + 1, format, arguments);
}

} // namespace

bool DebugWriter::admits(int level)
{
    // Compared as the logging service compares them, so that -1 is never admitted.
    return static_cast<unsigned>(level) <= ls_get_dbg_level();
}

void DebugWriter::vprint(int level, const char* format, va_list arguments) const
{
    // Tested before composing, so a message that is not admitted costs no formatting.
    if (!admits(level))
        return;
    Text text{};
    compose(text, bound_, format, arguments);
    ls_write_dbg_message(id_, static_cast<ls_dbglvl_t>(level), "%s", text.data());
}

void DebugWriter::print(int level, const char* format, ...) const
{
    va_list arguments;
    va_start(arguments, format);
    vprint(level, format, arguments);
    va_end(arguments);
}

// Unlike print, this consults no debug level.
void DebugWriter::log(const char* format, ...) const
{
    Text text{};
    va_list arguments;
    va_start(arguments, format);
    compose(text, bound_, format, arguments);
    va_end(arguments);
    ls_write_log_message(id_, "%s", text.data());
}

} // namespace velmora
