#pragma once
// A recursive lock used as an object; only its owning thread can leave it.

#include <atomic>
#include <mutex>

#include "platform/win32/base_types.h"

class CCritSection {
public:
    void Init() {}
    void Delete() {}
    void Enter();
    // Does nothing when the calling thread does not own the section.
    void Leave();
    BOOL TryEnter();

private:
    std::recursive_mutex mutex_;
    std::atomic<DWORD> owner_{0};
    int depth_ = 0;  // changed only by the owner
};
