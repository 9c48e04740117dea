// Progress by bytes: workers add what they copied, and the calling thread reports whole percents
// that never go backwards.
#pragma once

#include "ferry.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace velmora::ferry {

class Progress {
public:
    explicit Progress(TM_progress_cb callback) : callback_{callback} {}

    // The bytes that the whole transfer will copy, once they are known.
    void set_total(std::uint64_t bytes) { total_.store(bytes, std::memory_order_relaxed); }
    // From any thread.
    void add(std::uint64_t bytes) { done_.fetch_add(bytes, std::memory_order_relaxed); }

    // The rest run on the calling thread only.
    // Reports the percentage with this text when it has grown since the last report, or always
    // when nothing was reported yet. Short of finish() it stays below 100.
    void report(const char* text);
    // Reports 100 percent.
    void finish(const char* text);
    // A last report at the percentage reached, with the failure's text.
    void fail(const std::string& text);

    std::uint64_t done() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t total() const { return total_.load(std::memory_order_relaxed); }

private:
    void send(int percent, const char* text);

    TM_progress_cb callback_;
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    int last_ = -1;
};

} // namespace velmora::ferry
