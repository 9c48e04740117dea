// A fixed set of threads that run tasks, which may post further tasks. The thread that waits
// for them keeps its own work: it is where progress is reported.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora::ferry {

class WorkPool {
public:
    using Task = std::function<void()>;

    // Throws std::system_error when the threads cannot be started.
    explicit WorkPool(unsigned threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    // From any thread, a task too.
    void post(Task task);

    // Waits until every task posted so far, and every task they post, has run, calling `tick`
    // on this thread at each interval meanwhile. Rethrows the first exception a task let out.
    void wait(std::chrono::milliseconds interval, const std::function<void()>& tick);

private:
    void work();
    void stop();

    std::mutex mutex_;
    std::condition_variable ready_; // a task was posted, or the pool ends
    std::condition_variable idle_;  // the last outstanding task has run
    std::deque<Task> tasks_;
    std::size_t outstanding_ = 0; // posted and not yet finished
    bool ending_ = false;
    std::exception_ptr escaped_;
    std::vector<std::thread> threads_;
};

} // namespace velmora::ferry
