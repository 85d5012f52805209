/*
 * Runs CTaskManager with real threads, then checks KvVector and CStateUtil on their own. Events
 * are ordered by gates instead of sleeps: a recording task opens one gate on entering Run, may
 * block on a second, and opens a third when done, while Stop opens the second so that a blocked
 * run can end. The finished gate opens while the task is still inside Run, so tests that need a
 * key free again or the list empty go on to poll TaskCount.
 */
#include "foundation/task_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/kv_vector.h"
#include "foundation/state_util.h"
#include "platform/win32/debug_output.h"

namespace {

using namespace std::chrono_literals;

// A latch that tests wait on with a generous limit, so a lost task fails instead of hanging.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so a waiter cannot test the flag, miss the change and then sleep
        // through the notification.
        open_ = true;
        changed_.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a gate that was opened earlier lets Wait
        // return true at once. Nothing closes a gate again, so repeated waits are fine.
        return changed_.wait_for(lock, 10s, [&] { return open_; });
    }
    bool IsOpen() {
        std::lock_guard lock(mutex_);
        return open_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

// Records its runs; optionally blocks in Run until released or stopped.
class RecordingTask : public ITask {
public:
    // Keeps bare pointers, so the vector and the mutex must outlive the run. Both may be null in a
    // test that does not care about order; the mutex is touched only when order is set.
    RecordingTask(std::vector<int>* order, std::mutex* order_mutex, int number, bool block = false)
        : order_(order), order_mutex_(order_mutex), number_(number), block_(block) {}

    int Run() override {
        // concurrent_ counts the runs in progress over all recording tasks, so running_now_ tells
        // how many there were when this one began, itself included: 1 means it ran alone.
        running_now_ = ++concurrent_;
        max_concurrent_ = std::max(max_concurrent_.load(), running_now_.load());
        started_.Open();
        if (order_) {
            std::lock_guard lock(*order_mutex_);
            order_->push_back(number_);
        }
        if (block_) release_.Wait();
        --concurrent_;
        ++runs_;
        // Opened after runs_ is raised, so a test woken by finished_ already reads the new count.
        finished_.Open();
        return 0;
    }
    // Opens release_ even when Run has not begun yet; a blocking run that started later would pass
    // straight through.
    bool Stop() override {
        ++stops_;
        release_.Open();
        return true;
    }

    // Static, so the values carry over from one test to the next; a test that checks the maximum
    // has to reset it first.
    static inline std::atomic<int> concurrent_{0};
    static inline std::atomic<int> max_concurrent_{0};
    std::atomic<int> running_now_{0};
    std::atomic<int> runs_{0};
    std::atomic<int> stops_{0};
    Gate started_, release_, finished_;

private:
    std::vector<int>* order_;
    std::mutex* order_mutex_;
    int number_;
    bool block_;
};

TEST(TaskManager, TasksOfAOneWorkerManagerRunOneAfterAnotherInOrder) {
    std::vector<int> order;
    std::mutex order_mutex;
    RecordingTask::max_concurrent_ = 0;
    CTaskManager manager;
    std::vector<std::shared_ptr<RecordingTask>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(std::make_shared<RecordingTask>(&order, &order_mutex, i));
        manager.AddTask(L"task" + std::to_wstring(i), tasks.back(), false);
    }
    for (auto& task : tasks) ASSERT_TRUE(task->finished_.Wait());
    while (manager.TaskCount() != 0) std::this_thread::yield();  // the last one leaves the list
    manager.StopAll(true);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(RecordingTask::max_concurrent_.load(), 1);
    // The list was already empty when StopAll came, so no task gained the stopped bit and the
    // state is exactly kTaskStarted.
    for (auto& task : tasks) EXPECT_EQ(task->GetState(), static_cast<std::uint32_t>(kTaskStarted));
}

TEST(TaskManager, DuplicateKeyIsIgnoredUntilTheFirstTaskHasFinished) {
    CTaskManager manager;
    auto first = std::make_shared<RecordingTask>(nullptr, nullptr, 1, true);
    auto second = std::make_shared<RecordingTask>(nullptr, nullptr, 2);
    manager.AddTask(L"key", first, false);
    manager.AddTask(L"key", second, false);
    EXPECT_EQ(manager.TaskCount(), 1u);
    first->release_.Open();
    ASSERT_TRUE(first->finished_.Wait());
    while (manager.TaskCount() != 0) std::this_thread::yield();
    manager.AddTask(L"key", second, false);
    ASSERT_TRUE(second->finished_.Wait());
    while (manager.TaskCount() != 0) std::this_thread::yield();
    manager.StopAll(true);
    // One run shows that the ignored add left no second entry behind, and zero stops that turning
    // a task away does not call its Stop.
    EXPECT_EQ(second->runs_.load(), 1);
    EXPECT_EQ(second->stops_.load(), 0);
}

TEST(TaskManager, StoppingWaitingAndRunningTasks) {
    CTaskManager manager;
    auto running = std::make_shared<RecordingTask>(nullptr, nullptr, 1, true);
    auto waiting = std::make_shared<RecordingTask>(nullptr, nullptr, 2);
    manager.AddTask(L"running", running, false);
    manager.AddTask(L"waiting", waiting, false);
    // Once the first task is known to hold the one worker, the second cannot start, so the stop
    // below surely finds it waiting.
    ASSERT_TRUE(running->started_.Wait());

    EXPECT_FALSE(manager.StopTask(L"absent"));
    EXPECT_TRUE(manager.StopTask(L"waiting"));
    // The stopped bit stands alone: the waiting bit is gone and the started bit never came. A task
    // that never ran still gets its Stop call, and -1 then says that the key is no longer listed.
    EXPECT_EQ(waiting->GetState(), static_cast<std::uint32_t>(kTaskStopped));
    EXPECT_EQ(waiting->stops_.load(), 1);
    EXPECT_EQ(manager.GetTaskState(L"waiting"), -1);

    // A running task stays listed until its Run returns (this one returns once stopped).
    EXPECT_EQ(manager.GetTaskState(L"running"), kTaskStarted);
    EXPECT_TRUE(manager.StopTask(L"running"));
    ASSERT_TRUE(running->finished_.Wait());
    manager.StopAll(true);
    EXPECT_EQ(running->GetState(), static_cast<std::uint32_t>(kTaskStarted | kTaskStopped));
    EXPECT_EQ(waiting->runs_.load(), 0);
}

TEST(TaskManager, StopAllWithoutWaitReturnsAtOnceAndWithWaitJoinsEveryWorker) {
    velmora::win32::ScopedDebugCapture capture;
    CTaskManager manager(3);
    std::vector<std::shared_ptr<RecordingTask>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(std::make_shared<RecordingTask>(nullptr, nullptr, i, true));
        manager.AddTask(std::to_wstring(i), tasks.back(), false);
    }
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tasks[i]->started_.Wait());
    EXPECT_TRUE(manager.StopAll(false));
    // By the time StopAll(false) returns, the three running tasks and the two waiting ones have
    // been told to stop, though the running ones may still be on their way out of Run.
    for (auto& task : tasks) EXPECT_EQ(task->stops_.load(), 1);
    EXPECT_EQ(tasks[3]->runs_.load() + tasks[4]->runs_.load(), 0);  // never started, never run
    EXPECT_TRUE(manager.StopAll(true));
    EXPECT_EQ(manager.TaskCount(), 0u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tasks[i]->runs_.load(), 1);
    // One line per worker joined here (workers that ended earlier were already reaped); surplus
    // workers started for the same slots count too.
    for (const auto& text : capture.Texts()) {
        EXPECT_EQ(text.rfind(L"线程取消： id ", 0), 0u);
        EXPECT_EQ(text.back(), L'\n');
    }
    EXPECT_LE(capture.Texts().size(), 5u);
}

// Workers that look for work at the same moment may pick the same waiting task; the one that does
// not start it must leave it listed, or the running task can no longer be stopped.
TEST(TaskManager, ARunningTaskStaysListedWhileManyWorkersPickAtOnce) {
    for (int round = 0; round < 300; ++round) {
        CTaskManager manager(8);
        std::vector<std::shared_ptr<RecordingTask>> tasks;
        for (int i = 0; i < 8; ++i) {
            tasks.push_back(std::make_shared<RecordingTask>(nullptr, nullptr, i, true));
            manager.AddTask(std::to_wstring(i), tasks.back(), true);
        }
        manager.FillWorkers();  // eight workers look for work together
        for (auto& task : tasks) ASSERT_TRUE(task->started_.Wait());
        // The eight tasks are blocked inside Run, so eight entries are due; seven would mean that
        // a worker dropped a task which another had started.
        ASSERT_EQ(manager.TaskCount(), 8u) << "round " << round;
        manager.StopAll(true);
        for (auto& task : tasks) ASSERT_EQ(task->stops_.load(), 1) << "round " << round;
    }
}

TEST(TaskManager, DestroyingAManagerStopsItsRunningTaskAndWaits) {
    auto task = std::make_shared<RecordingTask>(nullptr, nullptr, 1, true);
    {
        CTaskManager manager;
        manager.AddTask(L"t", task, false);
        ASSERT_TRUE(task->started_.Wait());
    }
    // runs_ goes up near the end of Run, so 1 right after the scope shows that the destructor
    // waited for the run and did not merely ask it to stop.
    EXPECT_EQ(task->runs_.load(), 1);
    EXPECT_EQ(task->stops_.load(), 1);
}

TEST(TaskManager, ATaskAddedJustAsTheLastWorkerLeavesStillRuns) {
    // Each task is added right after the previous one finished, when its worker is leaving.
    CTaskManager manager;
    for (int i = 0; i < 300; ++i) {
        auto task = std::make_shared<RecordingTask>(nullptr, nullptr, i);
        // The key is reused, so the wait for an empty list below does two jobs: it keeps this add
        // from being ignored as a duplicate and places it close to the worker's exit.
        manager.AddTask(L"again", task, false);
        ASSERT_TRUE(task->finished_.Wait()) << "task " << i << " was never run";
        while (manager.TaskCount() != 0) std::this_thread::yield();
    }
}

TEST(TaskManager, TwoWorkersStartedForOneSlotDoNotBothLeave) {
    TaskThreadCounter counter;
    counter.SetMaxActive(1);
    EXPECT_TRUE(counter.TryStartWorker());
    EXPECT_FALSE(counter.TryStartWorker());  // registration and the fullness test are one step
    CStateUtil summary;
    // One alive worker is not over a maximum of one, so the registered worker has to stay and both
    // counts are untouched.
    EXPECT_FALSE(counter.LeaveIfOverMax(&summary));
    EXPECT_EQ(counter.ActiveCount(), 1);
    summary = counter.OnWorkerEnd();
    EXPECT_TRUE(summary.HasBits(TaskThreadCounter::kNoneActive | TaskThreadCounter::kNoneAlive));

    // Tasks added in quick pairs start surplus workers; every task still runs.
    CTaskManager manager;
    for (int round = 0; round < 300; ++round) {
        auto a = std::make_shared<RecordingTask>(nullptr, nullptr, 1);
        auto b = std::make_shared<RecordingTask>(nullptr, nullptr, 2);
        manager.AddTask(L"a", a, false);
        manager.AddTask(L"b", b, false);
        ASSERT_TRUE(a->finished_.Wait());
        ASSERT_TRUE(b->finished_.Wait());
        while (manager.TaskCount() != 0) std::this_thread::yield();
    }
}

TEST(TaskManager, ManyTasksOverSeveralManagersWithStops) {
    std::vector<std::unique_ptr<CTaskManager>> managers;
    for (int m = 0; m < 4; ++m) managers.push_back(std::make_unique<CTaskManager>(m + 1));
    std::vector<std::shared_ptr<RecordingTask>> tasks;
    std::vector<std::thread> adders;
    std::mutex tasks_mutex;
    for (int t = 0; t < 4; ++t) {
        adders.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                auto task = std::make_shared<RecordingTask>(nullptr, nullptr, i);
                {
                    std::lock_guard lock(tasks_mutex);
                    tasks.push_back(task);
                }
                auto& manager = *managers[static_cast<std::size_t>((t + i) % 4)];
                // Thread and step together make the key unique, such as 2_14. A task dropped as a
                // duplicate would have neither run nor been stopped, and would fail the checks at
                // the end.
                const std::wstring key = std::to_wstring(t) + L"_" + std::to_wstring(i);
                manager.AddTask(key, task, false);
                // Steps 0, 7, 14 up to 98 give 15 stops per thread. Each one races with the
                // workers and may find its task waiting, running or already gone, so the result is
                // not checked.
                if (i % 7 == 0) manager.StopTask(key);
            }
        });
    }
    for (auto& adder : adders) adder.join();
    for (auto& manager : managers) manager->StopAll(true);
    for (auto& task : tasks) {
        // Every task either ran or was stopped before it started, never both half-way.
        const auto state = task->GetState();
        if (task->runs_ == 1) {
            EXPECT_TRUE(state & kTaskStarted);
        } else {
            EXPECT_EQ(task->runs_.load(), 0);
            EXPECT_EQ(state & kTaskStarted, 0u);
            EXPECT_GE(task->stops_.load(), 1);
        }
    }
}

TEST(TaskManager, SuspendAndResumeBits) {
    CTaskManager manager;
    auto running = std::make_shared<RecordingTask>(nullptr, nullptr, 1, true);
    auto waiting = std::make_shared<RecordingTask>(nullptr, nullptr, 2, true);
    manager.AddTask(L"a", running, false);
    ASSERT_TRUE(running->started_.Wait());
    manager.AddTask(L"b", waiting, false);

    // A task that has not started loses its waiting bit, so no worker takes it.
    EXPECT_TRUE(manager.SuspendTask(L"b"));
    EXPECT_EQ(manager.GetTaskState(L"b"), 0);
    EXPECT_TRUE(manager.SuspendTask(L"a"));
    EXPECT_EQ(manager.GetTaskState(L"a"), kTaskStarted | kTaskSuspended);
    // Suspending lowered the active count but not the alive one: 1 - 0 = 1.
    EXPECT_EQ(manager.Counter().SuspendedCount(), 1);
    EXPECT_TRUE(manager.IsBusy(true));

    // The suspended task's run goes on, so it keeps its slot: "b" is waiting again but no
    // worker may start for it.
    EXPECT_TRUE(manager.ResumeTask(L"b"));
    EXPECT_EQ(manager.GetTaskState(L"b"), kTaskWaiting);
    EXPECT_TRUE(manager.Counter().IsFull());
    manager.StartWorkersForWaiting();
    manager.FillWorkers();
    EXPECT_EQ(manager.Counter().AliveCount(), 1);
    // Resuming "a" needs no free slot: it has its own.
    EXPECT_TRUE(manager.ResumeTask(L"a"));
    EXPECT_EQ(manager.GetTaskState(L"a"), kTaskStarted | kTaskResumed);
    EXPECT_EQ(manager.Counter().SuspendedCount(), 0);

    running->release_.Open();
    ASSERT_TRUE(waiting->started_.Wait());
    // The count is shared by the recording tasks, so 2 would mean that "b" began while "a" was
    // still in Run.
    EXPECT_EQ(waiting->running_now_.load(), 1);  // "a" had ended
    EXPECT_TRUE(manager.StopTask(L"b"));
    EXPECT_FALSE(manager.SuspendTask(L"absent"));
    EXPECT_FALSE(manager.ResumeTask(L"absent"));
    manager.StopAll(true);
    EXPECT_EQ(manager.TaskCount(), 0u);
}

// Counts as fast as it can, checking for a suspension before every step, until stopped.
class CountingTask : public ITask {
public:
    // The check sits inside the loop, so a suspension takes effect between two counts. A worker
    // let go by a stop may add one more count before it sees stop_ and leaves.
    int Run() override {
        while (!stop_.load()) {
            WaitWhileSuspended();
            if (++count_ == 1000) counted_.Open();
        }
        return 0;
    }
    bool Stop() override {
        stop_.store(true);
        return true;
    }
    std::atomic<long> count_{0};
    std::atomic<bool> stop_{false};
    Gate counted_;
};

// Yields until the condition holds, at most for a generous while.
template <class Condition>
bool YieldUntil(Condition condition) {
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST(TaskManager, ASuspendedTaskStopsAtItsNextCheckUntilResumedOrStopped) {
    CTaskManager manager;
    auto task = std::make_shared<CountingTask>();
    manager.AddTask(L"count", task, false);
    ASSERT_TRUE(task->counted_.Wait());

    // The resumed case has to come first: the stop ends the task, which would leave nothing to
    // suspend in a second pass.
    for (const bool stopWhileSuspended : {false, true}) {
        SCOPED_TRACE(stopWhileSuspended ? "stopped while suspended" : "resumed");
        ASSERT_TRUE(manager.SuspendTask(L"count"));
        // After SuspendTask the worker may still be between two checks and go on counting, so the
        // count is worth reading only once the worker reports that it is held.
        ASSERT_TRUE(YieldUntil([&] { return task->IsWorkerHeld(); }));
        const long held = task->count_.load();
        for (int i = 0; i < 100000; ++i) std::this_thread::yield();
        EXPECT_EQ(task->count_.load(), held);
        if (stopWhileSuspended) {
            // The stop must also let the held worker go, since a worker kept inside
            // WaitWhileSuspended never gets to test the stop flag.
            EXPECT_TRUE(manager.StopTask(L"count"));
        } else {
            EXPECT_TRUE(manager.ResumeTask(L"count"));
            EXPECT_TRUE(YieldUntil([&] { return task->count_.load() > held + 1000; }));
        }
        EXPECT_TRUE(YieldUntil([&] { return !task->IsWorkerHeld(); }));
    }
    manager.StopAll(true);
    EXPECT_EQ(manager.TaskCount(), 0u);
}

TEST(KvVector, KeepsPositionsKeysAndThrowsForMissingKeys) {
    KvVector<std::wstring, int> vector;
    vector.Set(L"c", 1);
    vector.Set(L"a", 2);
    vector.Set(L"b", 3);
    vector.Set(L"c", 10);  // in place
    EXPECT_EQ(vector.At(0), 10);
    // Keys come back sorted, while positions follow insertion: c, a, b at 0, 1, 2. Removing
    // position 1 below therefore takes out a and moves b up to 1.
    EXPECT_EQ(vector.Keys(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    vector.RemoveAt(1);
    EXPECT_EQ(vector.Size(), 2u);
    EXPECT_EQ(vector.At(1), 3);
    EXPECT_EQ(vector.IndexOf(L"b"), 1u);
    // A missing key gives the largest 32-bit unsigned value instead of an error, so a caller has
    // to test for it before using the index.
    EXPECT_EQ(vector.IndexOf(L"a"), 4294967295u);
    vector.Remove(L"missing");
    vector.RemoveAt(5);
    EXPECT_EQ(vector.Size(), 2u);
    try {
        vector.Get(L"a");
        FAIL() << "no exception";
    } catch (const wchar_t* text) {
        EXPECT_EQ(std::wstring(text), L"call KvVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key");
    }
    vector.Clear();
    EXPECT_EQ(vector.Size(), 0u);
}

TEST(StateUtil, BitOperations) {
    CStateUtil state;
    EXPECT_TRUE(state.HasBits(0));
    state.Set(7);
    EXPECT_EQ(state.RemoveBits(3), 4u);
    EXPECT_EQ(state.AddBits(16), 20u);
    EXPECT_TRUE(state.HasBits(20));
    // 21 is 20 plus bit 1, which is not set: HasBits wants the full mask, not a mere overlap.
    EXPECT_FALSE(state.HasBits(21));
    CStateUtil copy(state);
    EXPECT_EQ(copy.Value(), 20u);
}

}  // namespace
