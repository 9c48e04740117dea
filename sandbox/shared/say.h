// How the sandbox speaks: one line on standard error, never on standard output, which belongs
// to the command that runs inside.
#pragma once

#include <string>
#include <string_view>

namespace velmora::sandbox {

// Writes "velmora-sandbox: TEXT" and a newline to standard error.
void say(std::string_view text);

// "WHAT: the text of errno".
std::string with_errno(std::string_view what);

} // namespace velmora::sandbox
