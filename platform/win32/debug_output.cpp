/*
 * Sends debug text to one process-wide sink, or to stderr when no sink is set and the environment
 * switch is on. Both output functions end in Write. ScopedDebugCapture installs a sink that
 * appends to its own list and puts the previous one back when destroyed, so nested captures must
 * end in reverse order.
 */
#include "platform/win32/debug_output.h"
#include "platform/win32/wide_text.h"

#include <utility>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora::win32 {
namespace {

struct SinkSlot {
    std::mutex mutex;
    DebugSink sink;
};

SinkSlot& Slot() {
    // Never deleted, so text written during process exit still finds its slot.
    static SinkSlot& slot = *new SinkSlot;
    return slot;
}

bool DebugSwitchOn() {
    // The variable is read once, at the first text that finds no sink; later changes to it have no
    // effect.
    static const bool on = [] {
        const char* value = std::getenv("VELMORA_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void Write(const std::wstring& text) {
    DebugSink sink;
    {
        // The sink is copied under the lock but called outside it, so a sink may itself call
        // SetDebugSink without deadlocking.
        std::lock_guard lock(Slot().mutex);
        sink = Slot().sink;
    }
    if (sink) {
        sink(text);
    } else if (DebugSwitchOn()) {
        std::string bytes = WideToUtf8(text);
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    }
}

}  // namespace

DebugSink SetDebugSink(DebugSink sink) {
    std::lock_guard lock(Slot().mutex);
    return std::exchange(Slot().sink, std::move(sink));
}

ScopedDebugCapture::ScopedDebugCapture() {
    previous_ = SetDebugSink([this](const std::wstring& text) {
        std::lock_guard lock(mutex_);
        texts_.push_back(text);
    });
}

ScopedDebugCapture::~ScopedDebugCapture() { SetDebugSink(std::move(previous_)); }

std::vector<std::wstring> ScopedDebugCapture::Texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::wstring ScopedDebugCapture::Joined() const {
    std::lock_guard lock(mutex_);
    std::wstring all;
    for (const auto& text : texts_) all += text;
    return all;
}

}  // namespace velmora::win32

void OutputDebugStringW(LPCWSTR text) {
    if (text) velmora::win32::Write(text);
}

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    // Narrow debug texts of this program are ASCII or UTF-8; bytes above 0x7F pass as Latin-1.
    std::wstring wide;
    // Going through unsigned char keeps byte 0xE9 as 0xE9; a signed char would be widened to a
    // negative value.
    for (const char* p = text; *p; ++p) wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    velmora::win32::Write(wide);
}
