// Which file the install log is written to: the one the logging service was pointed at, so that
// the log the user reads is the one being written.
#pragma once

#include <string>

namespace velmora::finish {

std::string install_log_path();

} // namespace velmora::finish
