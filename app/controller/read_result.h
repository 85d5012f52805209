#pragma once
// The outcome of reading (or validating) one file, handed from a worker to the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CCadConsole;

// Result codes.
constexpr std::int32_t kReadOk = 0;
constexpr std::int32_t kReadFailed = -1;
constexpr std::int32_t kReadStopped = -2;
constexpr std::int32_t kReadAlreadyOpen = 32;

struct CMgrReadResult {
    // The console made for the file; set by every read that ran, also when it failed.
    std::shared_ptr<CCadConsole> drawing;
    // The path as it was requested.
    std::wstring path;
    // The reason of a failure, for the user.
    std::wstring message;
    std::int32_t code = 0;
    // Pages of a validated PDF (1 for a drawing); 0 for reads.
    std::int32_t page_count = 0;
    // The result of a Tangent re-read.
    bool tangent = false;
};

using ReadCallback = std::function<void(std::shared_ptr<CMgrReadResult>)>;
