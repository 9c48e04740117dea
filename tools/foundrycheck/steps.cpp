#include "steps.h"

#include "ti_api.h"

#include <cstdio>

namespace foundrycheck {

int refuse(const char* text, int status)
{
    std::fputs(text, stderr);
    return status;
}

bool added(bool ok, const char* failure)
{
    if (!ok)
        std::fputs(failure, stderr);
    return ok;
}

bool added_line(bool ok, const char* failure)
{
    if (!ok)
        std::puts(failure);
    return ok;
}

int hand_over(velmora::AttrList& list, const Outcome& outcome, bool release)
{
    if (outcome.prepared)
        std::fputs(outcome.prepared, stdout);
    const int result =
        release ? ti_release_target(list.get()) : ti_create_target(list.get(), nullptr);
    if (result != TI_ERR_NONE)
        return refuse(outcome.failure);
    std::fputs(outcome.success, stdout);
    return finished;
}

} // namespace foundrycheck
