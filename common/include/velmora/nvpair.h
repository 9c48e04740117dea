// The one way in to libnvpair's header. It expects a few host types to exist first, and its
// companion folder of host headers must come last on the include path (see
// cmake/Dependencies.cmake), or it shadows the C library's own.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <sys/stdtypes.h>

typedef long long hrtime_t; // NOLINT(modernize-use-using): the C headers spell it so

#include <libnvpair.h>
