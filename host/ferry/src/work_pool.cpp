/*
 * Runs posted tasks in order of arrival on a fixed set of threads. A count of unfinished tasks,
 * under the pool's mutex, tells wait() when to return, and the first exception a task lets out is
 * kept until then.
 */
#include "work_pool.h"

#include <utility>

namespace velmora::ferry {

WorkPool::WorkPool(unsigned threads)
{
    threads_.reserve(threads);
    try {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] { work(); });
    } catch (...) {
        // The destructor does not run for a half-built pool, and destroying a joinable std::thread
        // ends the process.
        stop();
        throw;
    }
}

WorkPool::~WorkPool()
{
    stop();
}

void WorkPool::stop()
{
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ready_.notify_all();
    for (auto& thread : threads_) {
        if (thread.joinable())
            thread.join();
    }
    threads_.clear();
}

void WorkPool::post(Task task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++outstanding_;
    }
    ready_.notify_one();
}

void WorkPool::wait(std::chrono::milliseconds interval, const std::function<void()>& tick)
{
    std::unique_lock lock(mutex_);
    while (outstanding_ != 0) {
        idle_.wait_for(lock, interval, [this] { return outstanding_ == 0; });
        // Workers need the mutex while the tick runs.
        lock.unlock();
        tick();
        lock.lock();
    }
    if (escaped_)
        std::rethrow_exception(std::exchange(escaped_, nullptr));
}

void WorkPool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
        // An ending pool empties its queue first.
        if (tasks_.empty())
            return;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        try {
            task();
        } catch (...) {
            const std::lock_guard keep(mutex_);
            if (!escaped_)
                escaped_ = std::current_exception();
        }
        // Frees the task's captures before the count can drop to zero and release wait().
        task = nullptr;
        lock.lock();
        if (--outstanding_ == 0)
            idle_.notify_all();
    }
}

} // namespace velmora::ferry
