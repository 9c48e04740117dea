#include "finish/install_log.h"

#include "ls_api.h"

#include <cstdlib>

namespace velmora::finish {

// The wizard starts the logging service from its environment alone, and the service takes
// LS_FILE when it is set and not empty.
std::string install_log_path()
{
    const char* moved = std::getenv("LS_FILE");
    return moved != nullptr && *moved != '\0' ? moved : LS_DEFAULT_LOG_FILE;
}

} // namespace velmora::finish
