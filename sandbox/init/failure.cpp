/*
 * Turns the current errno into a thrown Failure carrying both text and number.
 */
#include "failure.h"

#include "say.h"

#include <cerrno>

namespace velmora::sandbox {

void fail_with_errno(const std::string& what)
{
    // Saved first, since building the message may change errno.
    const int error = errno;
    throw Failure(with_errno(what), error);
}

} // namespace velmora::sandbox
