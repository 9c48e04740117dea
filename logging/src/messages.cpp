// The writing calls: they format the message and hand it to the current writer.
#include "state.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace velmora::chronicle {
namespace {

using Message = std::array<char, line_bound + 1>;

// Longer text is cut at the bound.
void compose(Message& text, const char* format, va_list arguments)
{
    if (std::vsnprintf(text.data(), text.size(), format, arguments) < 0)
        text[0] = '\0';
}

void echo_to(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
}

} // namespace
} // namespace velmora::chronicle

using velmora::chronicle::state;

void ls_write_dbg_message(const char* id, ls_dbglvl_t level, const char* format, ...)
{
    // Unsigned, so that -1, the mark of an install-log line, is never taken for a debug level.
    if (level > state().level)
        return;
    velmora::chronicle::Message text;
    va_list arguments;
    va_start(arguments, format);
    velmora::chronicle::compose(text, format, arguments);
    va_end(arguments);
    state().dbg_method.load()(id, static_cast<int>(level), text.data());
}

void ls_write_log_message(const char* id, const char* format, ...)
{
    velmora::chronicle::Message text;
    va_list arguments;
    va_start(arguments, format);
    velmora::chronicle::compose(text, format, arguments);
    va_end(arguments);
    state().log_method.load()(id, text.data());
}

void ls_log_std(ls_echo_t echo, const char* id, const char* text)
{
    state().log_method.load()(id, text);
    if (text == nullptr)
        return;
    switch (echo) {
    case LS_ECHO_STDOUT:
        velmora::chronicle::echo_to(stdout, text);
        break;
    case LS_ECHO_STDERR:
        velmora::chronicle::echo_to(stderr, text);
        break;
    case LS_ECHO_BOTH:
        velmora::chronicle::echo_to(stdout, text);
        velmora::chronicle::echo_to(stderr, text);
        break;
    }
}
