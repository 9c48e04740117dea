// Why the launcher will not start a sandbox: one line for the caller, and nothing changed.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::sandbox {

class Refusal : public std::runtime_error {
public:
    explicit Refusal(const std::string& why) : std::runtime_error(why) {}
};

} // namespace velmora::sandbox
