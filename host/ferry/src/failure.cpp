/*
 * Turns the errno of a failed call into a result code and a readable text, and keeps the first
 * such failure for all threads.
 */
#include "failure.h"

#include "ferry.h"

#include <cerrno>
#include <cstring>

namespace velmora::ferry {
namespace {

std::string describe(const char* action, const std::string& path, int error)
{
    return std::string("cannot ") + action + " " + path + ": " + std::strerror(error);
}

} // namespace

Failure source_failure(const char* action, const std::string& path, int error)
{
    return {error == ENOMEM ? TM_E_NO_MEMORY : TM_E_SOURCE, describe(action, path, error)};
}

Failure target_failure(const char* action, const std::string& path, int error)
{
    int code = TM_E_TARGET;
    // A used-up quota counts as a full target: EDQUOT and ENOSPC give the same code.
    if (error == ENOSPC || error == EDQUOT)
        code = TM_E_NO_SPACE;
    else if (error == ENOMEM)
        code = TM_E_NO_MEMORY;
    return {code, describe(action, path, error)};
}

void FailureSlot::set(Failure failure)
{
    const std::lock_guard lock(mutex_);
    if (!first_)
        first_ = std::move(failure);
    // Set under the lock and after first_, so a thread that sees the flag finds the failure in
    // get(); the mutex guards the text, so relaxed order is enough.
    failed_.store(true, std::memory_order_relaxed);
}

std::optional<Failure> FailureSlot::get() const
{
    const std::lock_guard lock(mutex_);
    return first_;
}

} // namespace velmora::ferry
