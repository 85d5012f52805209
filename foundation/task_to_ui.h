#pragma once
// What a task owner offers the UI thread, which polls it for finished results.

#include <cstddef>

class ITask2UI {
public:
    virtual std::size_t ResultCount() = 0;
    // Takes at most max results from the front and hands each to the owner's callback on the
    // calling thread; returns how many were taken.
    virtual std::size_t TakeResults(std::size_t max) = 0;
    virtual void ClearResults() = 0;
    virtual std::size_t TaskCount() = 0;
    virtual bool StopAll(bool wait) = 0;

protected:
    ~ITask2UI() = default;
};
