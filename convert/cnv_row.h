#pragma once
// One row of a conversion list: a source file, its size text, its state and its progress, which
// the row shares with the job that converts it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

enum CnvRowState : int {
    kRowWaiting = 100,
    kRowConverting = 2,
    kRowSucceeded = 0,
    kRowFailed = -1,
};

struct CCnvModel {
    // The size text is taken from the file now; the progress starts at 0, the state waiting.
    CCnvModel(const std::wstring& path, std::function<void(CCnvModel*)> control);

    std::wstring sourcePath;
    std::wstring sizeText;
    std::shared_ptr<std::atomic<int>> progress = std::make_shared<std::atomic<int>>(0);
    std::wstring errorText;
    int state = kRowWaiting;
    std::function<void(CCnvModel*)> controlCallback;
    std::function<bool(CCnvModel*)> removeCallback;
    // Shows a file in the file manager: the output once the row has one, else the source.
    std::function<void(const std::wstring&)> revealCallback;
    // What the row's last successful conversion wrote (a split one: its last page).
    std::wstring outputPath;
    int pageTotal = 0;
    int firstPage = 0;  // from 1
    int lastPage = 0;   // from 1
    // Counts the row's starts; a job's result counts only for the start that made it, so a late
    // result of an earlier start never changes the row again.
    unsigned jobSerial = 0;
};
