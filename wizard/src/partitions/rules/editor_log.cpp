#include "editor_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace velmora::partitions {
namespace {

struct {
    LogSink sink;
} state;

} // namespace

void set_log_sink(LogSink sink)
{
    state.sink = std::move(sink);
}

void editor_log(LogLevel level, const char* format, ...)
{
    if (!state.sink)
        return;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    state.sink(level, text.data());
}

} // namespace velmora::partitions
