#pragma once
// Reads one drawing on the reading queue's worker into a new console, and hands its result to
// the queue when the last reference goes: every task ever made delivers exactly one result.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/controller/read_result.h"
#include "foundation/task.h"

class CReadTask : public ITask {
public:
    using Sink = std::function<void(std::shared_ptr<CMgrReadResult>)>;

    CReadTask();
    ~CReadTask() override;

    int Run() override;
    bool Stop() override;

    bool tangent = false;
    std::wstring path;
    std::shared_ptr<std::atomic<int>> progress;
    Sink sink;
    std::wstring version;
    std::wstring sign_key;
    std::wstring user_id;

    // Stores the percentage; false once the task was asked to stop.
    bool ReportProgress(int percent);

protected:
    // Reads the file into a new console and fills the result.
    virtual void ReadInto(CMgrReadResult& result);

private:

    std::shared_ptr<CMgrReadResult> result_;
    std::atomic<bool> running_{true};
    // Run was called (on the worker; read by the destroying thread after the worker let go).
    std::atomic<bool> ran_{false};
};
