// The result code, the failure table and the three logging wrappers.
#include "om_misc.h"

#include "ls_api.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <libintl.h>

namespace velmora::maestral {
namespace {

// Written by the caller's thread and by the worker threads; the last writer wins.
std::atomic<std::int16_t> om_errno{OM_SUCCESS};

// The module and reason texts are message ids. They are translated at lookup, so they follow the
// locale in force at that moment.
struct FailureDescription {
    std::int32_t code;
    const char* module;
    const char* reason;
};

constexpr const char* orchestrator = "Orchestrator";

const FailureDescription om_failure_description_array[] = {
    {OM_NO_SPACE, orchestrator, "Ran out of free memory"},
    {OM_NO_TARGET_SPECIFIED, orchestrator, "No installation target was specified"},
    {OM_INVALID_TARGET, orchestrator, "Invalid installation target"},
    {OM_NO_PARTITION_FOUND, orchestrator,
     "Install failed because there is no Brenvik partition.\n"
     "To fix the problem, the user can do the following:\n"
     "  - delete all non-Brenvik partitions using the manifest,\n"
     "  - or create a Brenvik partition using the manifest,\n"
     "  - or create a Brenvik partition before running the installer."},
    {OM_ROOT_POOL_EXISTS, orchestrator, "Target disk already contains ZFS root pool 'rpool'"},
    {OM_THREAD_SPAWN_FAILED, orchestrator, "Could not spawn new thread for the installer"},
    {OM_FILE_TRANSFER_FAILED, "Transfer",
     "Transferring the files from the source failed. Please see previous messages for more "
     "details"},
    {OM_TARGET_INSTANTIATION_FAILED, "Target Instantiation",
     "Please see previous messages for more details"},
    {OM_MANDATORY_ATTRS_MISSING, orchestrator,
     "Mandatory attributes describing the target not provided"},
    {OM_COMPLETION_TASKS_FAILED, "Installation Completion",
     "One or more installation completion tasks failed. Please see previous messages for more "
     "details"},
};

// Answers the first row with the code, or null when the table has none. The three failure queries
// below all rest on this search.
const FailureDescription* find_failure(std::int16_t code)
{
    for (const auto& row : om_failure_description_array)
        if (row.code == code)
            return &row;
    return nullptr;
}

using Text = std::array<char, text_bound + 1>;

// The composed text is handed on only as the argument of "%s", never as a format.
void compose(Text& text, const char* format, va_list arguments)
{
    // The array has text_bound + 1 elements, so 1024 characters and the final zero fit; vsnprintf
    // cuts longer text.
    std::vsnprintf(text.data(), text.size(), format, arguments);
}

} // namespace

void set_errno(std::int16_t code)
{
    // Relaxed order is enough for the code itself, but it publishes no other data: a thread that
    // reads the code may not rely on seeing what the writer stored before it.
    om_errno.store(code, std::memory_order_relaxed);
}

} // namespace velmora::maestral

using namespace velmora::maestral;

extern "C" {

uint16_t om_get_error(void)
{
    // The code is signed inside and unsigned here, so a stored -1 would read as 65535. Reading
    // does not reset it.
    return static_cast<uint16_t>(om_errno.load(std::memory_order_relaxed));
}

void om_set_error(int16_t code)
{
    set_errno(code);
}

bool om_is_valid_failure_code(int16_t code)
{
    // Valid means that the table describes the code. OM_NULL_ARGUMENT, for one, can be set by the
    // partition calls but has no row here.
    return find_failure(code) != nullptr;
}

const char* om_get_failure_source(int16_t code)
{
    const auto* row = find_failure(code);
    // The text belongs to the message catalogue or to the table, so the caller must not free it.
    // An unknown code gives null.
    return row ? gettext(row->module) : nullptr;
}

const char* om_get_failure_reason(int16_t code)
{
    const auto* row = find_failure(code);
    return row ? gettext(row->reason) : nullptr;
}

void om_debug_print(ls_dbglvl_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A variadic call cannot hand its arguments to another variadic call, so they travel as a
    // va_list.
    om_debug.vprint(static_cast<int>(level), format, arguments);
    va_end(arguments);
}

void om_log_print(const char* format, ...)
{
    // The log call takes no va_list, so the line is composed here first. The buffer is local,
    // which lets threads log at the same time without sharing it.
    Text text{};
    va_list arguments;
    va_start(arguments, format);
    compose(text, format, arguments);
    va_end(arguments);
    ls_write_log_message(om_debug.id(), "%s", text.data());
}

void om_log_std(ls_echo_t echo, const char* format, ...)
{
    Text text{};
    va_list arguments;
    va_start(arguments, format);
    compose(text, format, arguments);
    va_end(arguments);
    ls_log_std(echo, om_debug.id(), text.data());
}

} // extern "C"
