#include "platform/drawingsdk/gs/gs_workers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// more than this many parts at once would only take turns on the processors
constexpr std::size_t kMaxKept = 15;

// One call's parts; the calling thread waits for them on its own stack.
struct Job {
    const std::function<void(std::size_t)>* part = nullptr;
    std::size_t parts = 0;
    std::size_t next = 1;      // the first part no thread has taken; 0 is the caller's
    std::size_t finished = 0;  // parts done
    unsigned helpersWanted = 0, helpersJoined = 0;
    unsigned helping = 0;  // kept threads still looking at the job
    std::exception_ptr failure;
};

class Workers {
public:
    void run(Job& job) {
        {
            std::lock_guard lock(mutex_);
            for (; started_ < job.helpersWanted; ++started_) std::thread([this] { serve(); }).detach();
            waiting_.push_back(&job);
        }
        wake_.notify_all();
        runPart(job, 0);
        work(job);
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [&] { return job.finished == job.parts && job.helping == 0; });
        // no kept thread may take the job once its caller has gone
        std::erase(waiting_, &job);
    }

private:
    // A kept thread: helps with the oldest job that still wants helpers, for good.
    [[noreturn]] void serve() {
        for (;;) {
            Job* job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !waiting_.empty(); });
                job = waiting_.front();
                ++job->helping;
                if (++job->helpersJoined >= job->helpersWanted) waiting_.pop_front();
            }
            work(*job);
            std::lock_guard lock(mutex_);
            --job->helping;
            finished_.notify_all();
        }
    }

    void work(Job& job) {
        for (;;) {
            std::size_t i;
            {
                std::lock_guard lock(mutex_);
                if (job.next == job.parts) return;
                i = job.next++;
            }
            runPart(job, i);
        }
    }

    void runPart(Job& job, std::size_t i) {
        std::exception_ptr failure;
        try {
            (*job.part)(i);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        if (failure && !job.failure) job.failure = failure;
        if (++job.finished == job.parts) finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Job*> waiting_;
    unsigned started_ = 0;
};

Workers& workers() {
    // never destroyed: kept threads wait in it until the process ends
    static Workers& kept = *new Workers;
    return kept;
}

}  // namespace

void odgsRunParts(std::size_t parts, unsigned threads, const std::function<void(std::size_t)>& part) {
    if (parts == 0) return;
    Job job;
    job.part = &part;
    job.parts = parts;
    job.helpersWanted = unsigned(std::min<std::size_t>({std::max(threads, 1u), parts, kMaxKept + 1}) - 1);
    if (job.helpersWanted == 0) {
        for (std::size_t i = 0; i < parts; ++i) try {
                part(i);
            } catch (...) {
                if (!job.failure) job.failure = std::current_exception();
            }
    } else {
        workers().run(job);
    }
    if (job.failure) std::rethrow_exception(job.failure);
}
