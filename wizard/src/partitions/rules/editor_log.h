// Where the editor's rules write their lines. The program sends them to GLib's debug and warning
// streams (and so to the installer's log); tests keep them.
#pragma once

#include <functional>
#include <string>

namespace velmora::partitions {

enum class LogLevel { debug, message, warning, critical };

using LogSink = std::function<void(LogLevel, const std::string&)>;

void set_log_sink(LogSink sink);

[[gnu::format(printf, 2, 3)]] void editor_log(LogLevel level, const char* format, ...);

} // namespace velmora::partitions
