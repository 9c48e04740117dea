// What the logging service keeps for the whole process, shared by its source files.
#pragma once

#include "ls_api.h"
#include "velmora/debug.h"

#include <atomic>
#include <cstddef>
#include <cstdio>

namespace velmora::chronicle {

// Message texts and finished lines hold at most this many characters.
inline constexpr std::size_t line_bound = DebugWriter::max_bound;

// The built-in log file. Its address tells it apart from a path that a caller chose, even one
// that spells the same name.
inline constexpr char builtin_log_file[] = LS_DEFAULT_LOG_FILE;

enum class Console { unprepared, preparing, prepared };

// Set up at start-up, before other threads exist, and read by every line; atomics, so that a
// writer may still replace a method while lines are being written.
struct State {
    std::atomic<ls_dbglvl_t> level{LS_DBGLVL_ERR};
    std::atomic<ls_dest_t> destinations{LS_DEST_FILE};
    std::atomic<bool> timestamps{true};
    // The built-in name, a copy of our own or the environment's text; never freed, since a line
    // may be opening the file with it.
    std::atomic<const char*> log_path{builtin_log_file};
    std::atomic<ls_dbg_method_t> dbg_method{ls_dbg_method_default};
    std::atomic<ls_log_method_t> log_method{ls_log_method_default};
    // Opened by the first line that goes to the file and kept until the process ends.
    std::atomic<std::FILE*> log_file{nullptr};
    std::atomic<Console> console{Console::unprepared};
};

State& state();

// The service's own messages, which obey the debug level like any other component's.
inline constexpr DebugWriter debug{"LS", line_bound};

} // namespace velmora::chronicle
