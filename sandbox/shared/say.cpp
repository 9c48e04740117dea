#include "say.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::sandbox {

void say(std::string_view text)
{
    std::string line = "velmora-sandbox: ";
    line += text;
    line += '\n';
    // One write, so that lines of sandboxes that share a terminal do not interleave.
    [[maybe_unused]] const auto written = write(STDERR_FILENO, line.data(), line.size());
}

std::string with_errno(std::string_view what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace velmora::sandbox
