/*
 * Pumps the calling thread's messages until WM_QUIT arrives or running_ is cleared.
 */
#include "foundation/msg_loop.h"

#include "platform/win32/message_loop.h"

int CMsgLoop::Run(const Filter& filter) {
    running_ = true;
    int result = 1;
    MSG msg;
    while (running_) {
        result = GetMessageW(&msg, nullptr, 0, 0);
        // On an error msg holds nothing to dispatch, so the flag is checked and the call retried.
        if (result == -1) continue;
        if (result == 0) {
            quitCode_ = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        if (!(filter && filter(&msg, &running_))) DispatchMessageW(&msg);
    }
    running_ = false;
    return result;
}

// Only clears the flag: a Run blocked in GetMessageW ends after its next message.
int CMsgLoop::Stop() {
    running_ = false;
    return 0;
}
