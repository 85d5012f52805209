#pragma once
// The drawings open in the viewer, in tab order, each with its open status, and the index of the
// current one. UI thread only; the controller is its only writer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCadConsole;

// Tangent conversion states of an open drawing.
enum TangentState : std::int32_t {
    kTangentNone = 0,
    kTangentConverting = 1,
    kTangentCancelling = 2,
    kTangentConverted = 3,
    kTangentFailed = -1,
    kTangentCancelled = -2,
};

struct COpenendStatus {
    // The drawing holds Tangent objects that can be converted.
    bool needs_tangent = false;
    // Its open batch is over (the viewer page offers the conversion only then).
    bool open_done = false;
    std::int32_t tangent_state = kTangentNone;
    // Cancels a running conversion.
    std::function<void()> cancel;
    // The conversion's percentage, written by the worker.
    std::shared_ptr<std::atomic<int>> progress;
    // Why the conversion failed.
    std::wstring error;
};

class COpenDrawingList {
public:
    int Add(std::shared_ptr<CCadConsole> drawing, std::shared_ptr<COpenendStatus> status);
    // The index must be valid.
    int RemoveAt(std::int32_t index);
    // Replaces the first entry whose drawing has this path; nothing when none has.
    int Replace(const std::wstring& path, std::shared_ptr<CCadConsole> drawing, std::shared_ptr<COpenendStatus> status);
    int Clear();
    std::size_t Count() const { return drawings_.size(); }
    // The index must be valid.
    std::shared_ptr<CCadConsole> At(std::int32_t index) const;
    std::shared_ptr<COpenendStatus> StatusAt(std::int32_t index) const;
    // Empty when the current index is not a drawing's.
    std::shared_ptr<CCadConsole> Current() const;
    std::shared_ptr<COpenendStatus> CurrentStatus() const;
    // Exact comparison of the whole path, letter case included.
    std::shared_ptr<CCadConsole> FindByPath(const std::wstring& path) const;
    std::int32_t IndexOfPath(const std::wstring& path) const;
    std::shared_ptr<COpenendStatus> StatusOfPath(const std::wstring& path) const;
    std::int32_t GetCurrent() const { return current_; }
    int SetCurrent(std::int32_t index) {
        current_ = index;
        return 0;
    }
    // The index closed last: -1 after closing all, -2 before anything was closed.
    std::int32_t GetRemovedIndex() const { return removed_; }
    int SetRemovedIndex(std::int32_t index) {
        removed_ = index;
        return 0;
    }
    bool SetOpenDone(bool done);
    bool AnyModified() const;
    // Saves every modified drawing in list order (in place, or through the save dialog); a failed
    // or cancelled save does not stop the others. True only when every one was saved.
    bool SaveAllModified();

private:
    std::int32_t current_ = -1;
    std::int32_t removed_ = -2;
    std::vector<std::shared_ptr<CCadConsole>> drawings_;
    std::vector<std::shared_ptr<COpenendStatus>> statuses_;
};
