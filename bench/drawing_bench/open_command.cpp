#include "bench/drawing_bench/open_command.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/controller/mgr_reader.h"
#include "app/controller/open_drawing_list.h"
#include "bench/drawing_bench/json_line.h"
#include "drawing/cad_data.h"
#include "drawing/oda_mgr.h"
#include "foundation/native_path.h"
#include "foundation/text_conversion.h"
#include "platform/drawingsdk/db/db_database.h"

namespace {

// Every file's bytes once, so that neither pass pays for the disk.
void WarmFileCache(const std::vector<std::wstring>& paths) {
    for (const std::wstring& path : paths) {
        std::ifstream in(NativePath(path), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
}

double KernelReadSumMs(const std::vector<std::wstring>& paths) {
    double sum = 0;
    for (const std::wstring& path : paths) {
        auto start = std::chrono::steady_clock::now();
        try {
            // The same kernel call the drawing document makes.
            OdDbDatabasePtr db = g_OdaMgr.readFile(OdString(path), true, true, Oda::kShareDenyNo, OdString());
        } catch (const OdError&) {
            // A file the kernel cannot read costs what it cost; the controller reports it too.
        }
        sum += msSince(start);
    }
    return sum;
}

// The drawing document's reads (the read task's own call), which add the cached-copy lookup and
// the scan for Tangent objects to the kernel's read.
double DocumentReadSumMs(const std::vector<std::wstring>& paths) {
    double sum = 0;
    for (const std::wstring& path : paths) {
        auto start = std::chrono::steady_clock::now();
        CCadData data;
        data.ReadDrawingFile(path);
        sum += msSince(start);
    }
    return sum;
}

}  // namespace

int openCommand(int argc, char** argv) {
    std::vector<std::wstring> paths;
    for (int i = 2; i < argc; ++i) paths.push_back(Utf82W(argv[i]));
    if (paths.empty()) return 2;
    g_OdaMgr.Init();
    WarmFileCache(paths);
    const double kernel_ms = KernelReadSumMs(paths);
    const double document_ms = DocumentReadSumMs(paths);

    ResetPeakMemory();
    double first_shown_ms = -1;
    int opened = 0, failed = 0;
    {
        COpenDrawingList list;
        CMgrReader reader(&list);
        auto start = std::chrono::steady_clock::now();
        // What the controller does with each result: a read drawing joins the open list.
        reader.ReadList(paths, [&](std::shared_ptr<CMgrReadResult> result) {
            if (result->code == kReadOk) {
                if (first_shown_ms < 0) first_shown_ms = msSince(start);
                list.Add(result->drawing, std::make_shared<COpenendStatus>());
                ++opened;
            } else if (result->code != kReadStopped) {
                ++failed;
                std::fprintf(stderr, "%s: %s\n", W2Utf8(result->path).c_str(), W2Utf8(result->message).c_str());
            }
        });
        // The progress dialog's drain with a 1 ms tick instead of its 100 ms one, which would only
        // measure the tick.
        reader.SetBatchRunner([](ITask2UI& source, int) {
            for (;;) {
                std::size_t taken = source.TakeResults(1);
                if (taken == 0 && source.TaskCount() == 0) return;
                if (taken == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        reader.StartDelivery(static_cast<int>(paths.size()));
        const double total_ms = msSince(start);
        std::printf(
            "{\"command\": \"open\", \"files\": %zu, \"opened\": %d, \"failed\": %d, \"total_ms\": %s, "
            "\"first_shown_ms\": %s, \"kernel_read_sum_ms\": %s, \"document_read_sum_ms\": %s, "
            "\"overhead\": %s, \"peak_kb\": %ld}\n",
            paths.size(), opened, failed, JsonNumber(total_ms).c_str(), JsonNumber(first_shown_ms).c_str(),
            JsonNumber(kernel_ms).c_str(), JsonNumber(document_ms).c_str(), JsonNumber(total_ms / kernel_ms - 1).c_str(),
            PeakMemoryKb());
        std::fflush(stdout);
        list.Clear();
    }
    g_OdaMgr.Uninit();
    return failed == 0 ? 0 : 1;
}
