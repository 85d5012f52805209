#pragma once
// One background call on a thread of its own, with its result as a future and optional
// outside stop flags that the owner's loop reads.

#include "platform/win32/message_box.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

template <class R>
class threadtask {
public:
    threadtask() = default;
    explicit threadtask(std::packaged_task<R()> task) { take(std::move(task)); }
    threadtask(threadtask&&) noexcept = default;
    threadtask& operator=(threadtask&&) = delete;
    ~threadtask() { stop(); }

    void setTask(std::packaged_task<R()> task) {
        reset();
        take(std::move(task));
    }

    // True when started (or already running); false without a task or when no thread starts.
    bool start() {
        if (thread_.joinable()) return true;
        if (!task_ || !task_->valid()) return false;
        try {
            if (plainStop_) *plainStop_ = false;
            if (atomicStop_) *atomicStop_ = false;
            // The task lives on the heap, so this object may move while its thread runs.
            thread_ = std::thread([task = task_] { (*task)(); });
            threadId_ = IdOf(thread_.get_id());
            if (!thread_.joinable()) throw std::runtime_error("threadtask<bool>::start");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // True while the call has not finished after waiting up to `ms` milliseconds.
    bool isRunning(int64_t ms) const {
        if (threadId_ == 0 || !result_.valid()) return false;
        return result_.wait_for(std::chrono::milliseconds(ms)) != std::future_status::ready;
    }

    uint64_t threadId() const { return threadId_; }

    void setStop(bool value) {
        if (atomicStop_) *atomicStop_ = value;
        if (plainStop_) *plainStop_ = value;
    }
    void setStopFlag(bool* flag) { plainStop_ = flag; }
    void setStopFlag(std::atomic<bool>* flag) { atomicStop_ = flag; }

    // Waits for the thread; its own thread cannot wait for itself, which is reported instead.
    void join() {
        if (!thread_.joinable()) return;
        if (std::this_thread::get_id() == thread_.get_id()) {
            MessageBoxW(nullptr, L"thread id is same", L"err", MB_OK | MB_SYSTEMMODAL);
            return;
        }
        thread_.join();
    }

    void reset() {
        join();
        // Reached on the task's own thread: the thread ends by itself once the call returns.
        if (thread_.joinable()) thread_.detach();
        result_ = {};
        plainStop_ = nullptr;
        atomicStop_ = nullptr;
        threadId_ = 0;
    }

    void stop() {
        setStop(true);
        reset();
    }

private:
    void take(std::packaged_task<R()> task) {
        task_ = std::make_shared<std::packaged_task<R()>>(std::move(task));
        result_ = task_->get_future();
    }

    static uint64_t IdOf(std::thread::id id) {
        std::ostringstream text;
        text << id;
        return std::stoull(text.str());
    }

    // Shared with a detached thread that may still be finishing its call.
    std::shared_ptr<std::packaged_task<R()>> task_;
    std::future<R> result_;
    std::thread thread_;
    bool* plainStop_ = nullptr;
    std::atomic<bool>* atomicStop_ = nullptr;
    uint64_t threadId_ = 0;
};
