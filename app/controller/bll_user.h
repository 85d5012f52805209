#pragma once
// The per-user business object the controller holds for the whole run: a table of work handed
// to the UI thread on the user's behalf. Work still pending when the user object ends is dropped,
// not run.

#include <memory>

#include "foundation/main_thread_task.h"

class CBllUser {
public:
    CBllUser();
    ~CBllUser();
    CBllUser(const CBllUser&) = delete;
    CBllUser& operator=(const CBllUser&) = delete;

    CMgrMainThreadTask& Tasks() { return *tasks_; }

private:
    std::shared_ptr<CMgrMainThreadTask> tasks_;
};
