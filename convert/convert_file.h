#pragma once
// One conversion of one source file in one mode: a task of the mode's conversion manager. It
// reserves a free output name, writes the output (every writer writes a temporary file beside
// it and renames it at the end), shares its progress with the list row, stops at the next step
// when asked, removes its output when it failed or was stopped, and hands its result to the
// options' result sink when the last reference to it goes.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "convert/cnv_options.h"
#include "foundation/task.h"

class CCadData;

class CConvertFile : public ITask {
public:
    CConvertFile() = default;
    // Delivers the result to the sink: code -2 when the job was stopped, whatever Run found;
    // a job stopped after its run removes its output then.
    ~CConvertFile() override;

    // 1 when the conversion succeeded.
    int Run() override;
    // Asks Run to stop at its next step; false.
    bool Stop() override;
    using ITask::Stop;

    // The mode's options completed for this job; set before the job is added to a manager.
    CCnvOptions& Options() { return options_; }

private:
    bool IsRunning() const { return running_.load(); }
    void SetProgress(int value);
    bool ConvertDrawing(const std::wstring& output);
    bool WriteImage(CCadData& drawing, const std::wstring& output);
    bool ConvertPdf(std::wstring& output);
    // Removes what the run wrote: the output file, or this run's pages and their folder.
    void RemoveOutput();

    std::atomic<bool> running_{true};
    std::wstring outputPath_;
    // A split conversion's folder and the pages written into it.
    std::wstring pageFolder_;
    std::vector<std::wstring> pagesWritten_;
    std::wstring errorText_;
    int code_ = -2;
    CCnvOptions options_;
};

// Colour policy of the PDF and SVG outputs for the line colour option: 2 -> 1, 3 -> 2, else 0.
int ColourPolicyOf(int colorLine);

// The pages of a split conversion, one file each, named by their number from 1. Stops before a
// page when `running` answers false. Each page written is listed in `written`; progress gets
// i * 100 / count after page i. True only when every page was written and none was skipped.
struct PageSplit {
    int firstPage = 0;  // from 0
    int count = 0;
    std::wstring folder;  // ends with '/'
    std::wstring extension;
};
bool WritePagesOneByOne(const PageSplit& split, const std::function<bool(int page, const std::wstring& path)>& writePage,
                        const std::function<bool()>& running, const std::function<void(int)>& progress,
                        std::vector<std::wstring>& written);
