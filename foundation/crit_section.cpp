/*
 * Tracks owner and nesting depth beside a recursive mutex, so a Leave from another thread is
 * ignored.
 */
#include "foundation/crit_section.h"

#include "platform/win32/thread_id.h"

void CCritSection::Enter() {
    mutex_.lock();
    owner_ = GetCurrentThreadId();
    ++depth_;
}

void CCritSection::Leave() {
    if (owner_ != GetCurrentThreadId()) return;
    // Cleared before unlocking, or it could erase the next owner's id.
    if (--depth_ == 0) owner_ = 0;
    mutex_.unlock();
}

BOOL CCritSection::TryEnter() {
    if (!mutex_.try_lock()) return FALSE;
    owner_ = GetCurrentThreadId();
    ++depth_;
    return TRUE;
}
