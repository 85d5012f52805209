#pragma once
// Internal: what the dialogs of the window layer share. Each kind of dialog has one responder
// for the process (a scripted one in tests and headless runs), and its owner takes no input
// while the dialog is up.

#include <mutex>
#include <utility>

#include "platform/win32/window.h"

namespace velmora::win32::detail {

template <typename Responder>
class ResponderSlot {
public:
    Responder Exchange(Responder responder) {
        std::lock_guard lock(mutex_);
        return std::exchange(responder_, std::move(responder));
    }
    Responder Current() {
        std::lock_guard lock(mutex_);
        return responder_;
    }

private:
    std::mutex mutex_;
    Responder responder_;
};

class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner) : owner_(owner && IsWindow(owner) && IsWindowEnabled(owner) ? owner : nullptr) {
        if (owner_) EnableWindow(owner_, FALSE);
    }
    ~DisabledOwner() {
        if (owner_ && IsWindow(owner_)) EnableWindow(owner_, TRUE);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;

private:
    HWND owner_;
};

}  // namespace velmora::win32::detail
