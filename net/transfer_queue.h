#pragma once
// The machinery both transfer managers share: a pending queue, a pool of idle request objects,
// a dispatcher thread that starts one thread per transfer, retries and listener calls.
// `Manager` is the manager class itself; `Listener2` adds the retry question to `Listener`.

#include "foundation/thread_task.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

template <class Manager, class Transfer, class Listener, class Listener2>
class CTransferQueue {
public:
    CTransferQueue() = default;
    virtual ~CTransferQueue() = default;  // the manager shuts down first, while it is whole
    CTransferQueue(const CTransferQueue&) = delete;
    CTransferQueue& operator=(const CTransferQueue&) = delete;

    // Starts the dispatcher unless it runs already; true.
    bool start() {
        std::lock_guard lock(controlMutex_);
        if (dispatcher_.isRunning(0)) return true;
        dispatcher_.setTask(std::packaged_task<bool()>([this] { return dispatch(); }));
        dispatcher_.setStopFlag(&stop_);
        dispatcher_.start();
        return true;
    }

    // Stops the dispatcher and every transfer, waits for their threads and forgets all objects.
    // Never call it on a transfer's own thread (from a listener).
    bool shutdown() {
        std::lock_guard lock(controlMutex_);
        {
            std::lock_guard pending(pendingMutex_);
            stop_ = true;
        }
        pendingChanged_.notify_all();
        dispatcher_.stop();
        stop_ = true;
        {
            std::lock_guard pool(poolMutex_);
            for (auto& object : pool_) object->setStop(true);
        }
        std::list<threadtask<bool>> tasks;
        {
            std::lock_guard guard(tasksMutex_);
            tasks.swap(tasks_);
        }
        tasks.clear();  // joins each
        std::lock_guard pool(poolMutex_);
        std::lock_guard pending(pendingMutex_);
        for (auto& object : pending_) object->setBusy(false);
        pool_.clear();
        pending_.clear();
        return true;
    }

    void setListener(Listener* listener) {
        std::lock_guard lock(listenerMutex_);
        listener_ = listener;
    }
    void setRetryCount(uint64_t count) { retryCount_ = count; }
    uint64_t getRetryCount() const { return retryCount_; }
    size_t getPendingCount() const {
        std::lock_guard lock(pendingMutex_);
        return pending_.size();
    }
    size_t getPoolCount() const {
        std::lock_guard lock(poolMutex_);
        return pool_.size();
    }
    // Clears the busy mark of every pooled object.
    void clearBusy() {
        std::lock_guard lock(poolMutex_);
        for (auto& object : pool_) object->setBusy(false);
    }

protected:
    // An idle pooled object, or a new one, set to `url` and listened to by the manager.
    std::shared_ptr<Transfer> takeObject(const std::string& url, const char* newFailure) {
        std::shared_ptr<Transfer> object;
        {
            std::lock_guard lock(poolMutex_);
            for (auto it = pool_.begin(); it != pool_.end(); ++it) {
                if (!(*it)->isActive()) {
                    object = *it;
                    pool_.erase(it);
                    break;
                }
            }
        }
        if (object) {
            // Nothing of an earlier transfer may travel with the next one.
            object->freeHeaders();
            manager().recycle(*object);
        } else {
            try {
                object = std::make_shared<Transfer>();
            } catch (const std::bad_alloc&) {
                throw std::runtime_error(newFailure);
            }
        }
        object->setUrl(url);
        object->setListener(&manager());
        object->setOwnerStop(&stop_);
        return object;
    }

    void enqueue(std::shared_ptr<Transfer> object) {
        {
            std::lock_guard lock(pendingMutex_);
            pending_.push_back(std::move(object));
        }
        pendingChanged_.notify_all();
    }

    // Listener calls, one at a time across all transfer threads.
    template <class Call>
    auto withListener(Call call) {
        std::lock_guard lock(listenerMutex_);
        return call(listener_);
    }

    // Applied to an object just before its transfer starts.
    virtual void beforeTransfer(Transfer&) {}

private:
    Manager& manager() { return static_cast<Manager&>(*this); }

    bool dispatch() {
        while (!stop_) {
            std::shared_ptr<Transfer> next;
            {
                std::unique_lock lock(pendingMutex_);
                pendingChanged_.wait_for(lock, std::chrono::milliseconds(200),
                                         [this] { return stop_ || !pending_.empty(); });
                if (stop_ || pending_.empty()) continue;
                next = pending_.front();
                pending_.pop_front();
                next->setBusy(true);
            }
            beforeTransfer(*next);
            {
                // Pooled before it starts: a quick transfer may finish, and its listener ask for
                // the next one, before this thread runs again.
                std::lock_guard lock(poolMutex_);
                pool_.push_back(next);
            }
            threadtask<bool> task(std::packaged_task<bool()>([this, next] { return transferTask(next); }));
            if (!task.start()) {
                next->setBusy(false);
                withListener([&](Listener* listener) {
                    if (listener) listener->OnFinish(&manager(), next.get(), false);
                    return 0;
                });
            }
            std::lock_guard lock(tasksMutex_);
            tasks_.remove_if([](const threadtask<bool>& done) { return !done.isRunning(0); });
            tasks_.push_back(std::move(task));
        }
        return true;
    }

    // One transfer with its retries; the object stays busy until its last attempt is over.
    bool transferTask(const std::shared_ptr<Transfer>& object) {
        bool result = object->perform();
        for (uint64_t attempt = 0; !result && attempt < retryCount_; ++attempt) {
            if (stop_) break;
            const bool vetoed = withListener([&](Listener* listener) {
                auto* asking = dynamic_cast<Listener2*>(listener);
                return asking && asking->OnRetry(&manager(), object.get(), attempt);
            });
            if (vetoed) break;
            result = object->perform();
        }
        object->setBusy(false);
        withListener([&](Listener* listener) {
            if (listener) listener->OnFinish(&manager(), object.get(), result);
            return 0;
        });
        return result;
    }

    std::list<std::shared_ptr<Transfer>> pending_;
    mutable std::recursive_mutex pendingMutex_;
    std::condition_variable_any pendingChanged_;
    std::list<std::shared_ptr<Transfer>> pool_;
    mutable std::recursive_mutex poolMutex_;
    Listener* listener_ = nullptr;
    threadtask<bool> dispatcher_;
    std::atomic<bool> stop_{false};
    std::list<threadtask<bool>> tasks_;
    std::recursive_mutex tasksMutex_;
    std::recursive_mutex listenerMutex_;
    std::recursive_mutex controlMutex_;
    std::atomic<uint64_t> retryCount_{0};
};
