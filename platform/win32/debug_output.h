#pragma once
// The debug sink behind OutputDebugStringW: silent unless VELMORA_DEBUG=1 (then stderr, UTF-8);
// tests capture it.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/base_types.h"

void OutputDebugStringW(LPCWSTR text);
void OutputDebugStringA(LPCSTR text);

namespace velmora::win32 {

using DebugSink = std::function<void(const std::wstring& text)>;

// Installs a sink for the process and returns the previous one (null restores the default).
DebugSink SetDebugSink(DebugSink sink);

// Collects every debug text written while it lives (from any thread).
class ScopedDebugCapture {
public:
    ScopedDebugCapture();
    ~ScopedDebugCapture();
    ScopedDebugCapture(const ScopedDebugCapture&) = delete;
    ScopedDebugCapture& operator=(const ScopedDebugCapture&) = delete;
    std::vector<std::wstring> Texts() const;
    // All texts joined, for searching.
    std::wstring Joined() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::wstring> texts_;
    DebugSink previous_;
};

}  // namespace velmora::win32
