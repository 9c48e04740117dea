// What went wrong in a transfer: the first failure wins, and every worker stops when it sees one.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace velmora::ferry {

struct Failure {
    int code;         // a TM_E_* result
    std::string text; // what failed, naming the file
};

// A failed system call on a file of the source or of the target, as a Failure.
Failure source_failure(const char* action, const std::string& path, int error);
Failure target_failure(const char* action, const std::string& path, int error);

// The first failure of a transfer, shared by its threads.
class FailureSlot {
public:
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    void set(Failure failure);
    std::optional<Failure> get() const;

private:
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::optional<Failure> first_;
};

} // namespace velmora::ferry
