/*
 * Resolves a path through the C library's realpath.
 */
#include "velmora/real_path.h"

#include <cstdlib>
#include <memory>

namespace velmora {

std::optional<std::string> real_path(const std::string& path)
{
    // Given no buffer, realpath allocates one, which must be freed on both returns.
    const std::unique_ptr<char, decltype(&std::free)> resolved{realpath(path.c_str(), nullptr),
                                                               &std::free};
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

} // namespace velmora
