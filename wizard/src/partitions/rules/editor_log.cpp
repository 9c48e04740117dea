#include "editor_log.h"

#include "velmora/printed.h"

#include <cstdarg>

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
    va_list arguments;
    va_start(arguments, format);
    const std::string text = vprinted(format, arguments);
    va_end(arguments);
    state.sink(level, text);
}

} // namespace velmora::partitions
