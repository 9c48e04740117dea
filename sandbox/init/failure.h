// A step of the sandbox's set-up or take-down that did not work; what() is the line to show.
#pragma once

#include <stdexcept>
#include <string>

namespace velmora::sandbox {

class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& why, int error = 0) : std::runtime_error(why), error_(error)
    {
    }
    // The errno value behind it, or 0.
    int error() const { return error_; }

private:
    int error_;
};

// Throws Failure("WHAT: the text of errno"), keeping errno.
[[noreturn]] void fail_with_errno(const std::string& what);

} // namespace velmora::sandbox
