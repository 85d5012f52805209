#include "bench/drawing_bench/batch_command.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/drawing_bench/json_line.h"
#include "convert/cnv_options.h"
#include "convert/convert_file.h"
#include "drawing/oda_mgr.h"
#include "foundation/task_manager.h"
#include "foundation/text_conversion.h"
#include "testing/run_command.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    int mode = kCnvCad2Pdf;
    const wchar_t* extension = L"pdf";
    int saveType = -1;
    int version = -1;
};

bool ParseTarget(const std::string& name, Target& target) {
    if (name == "pdf") target = {kCnvCad2Pdf, L"pdf", -1, -1};
    else if (name == "png") target = {kCnvCad2Image, L"png", -1, -1};
    else if (name == "dwg2004") target = {kCnvCad2CadVersion, L"dwg", 0, 25};
    else return false;
    return true;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every DWG and DXF below the folder, in name order.
std::vector<fs::path> Drawings(const fs::path& folder, const char* onlyExtension = nullptr) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string extension = Lower(entry.path().extension().string());
        if (onlyExtension ? extension == onlyExtension : (extension == ".dwg" || extension == ".dxf"))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct BatchFigures {
    int files = 0;
    int failed = 0;
    double seconds = 0;
};

// The files through the conversion job on one worker, as a mode's batch runs them.
BatchFigures ConvertAll(const std::vector<fs::path>& files, const Target& target, const fs::path& out) {
    std::atomic<int> delivered{0}, failed{0};
    CTaskManager worker(1);
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        auto job = std::make_shared<CConvertFile>();
        CCnvOptions& options = job->Options();
        options.mode = target.mode;
        options.sourcePath = Utf82W(file.string());
        options.outDir = Utf82W(out.string()) + L"/";
        options.fmtStr = target.extension;
        options.fmtVal = target.saveType;
        options.fmtVer = target.version;
        options.colorBkgnd = -1;
        options.pageX = target.mode == kCnvCad2Pdf ? 210 : 0;
        options.pageY = target.mode == kCnvCad2Pdf ? 297 : 0;
        options.progress = std::make_shared<std::atomic<int>>(0);
        options.resultSink = [&](CConvertResult result) {
            if (result.code != 0) {
                ++failed;
                std::fprintf(stderr, "drawing-bench: %s was not converted\n", W2Utf8(result.sourcePath).c_str());
            }
            ++delivered;
        };
        worker.AddTask(options.sourcePath, std::move(job), false);
    }
    while (delivered.load() < static_cast<int>(files.size())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    BatchFigures figures;
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.files = static_cast<int>(files.size());
    figures.failed = failed.load();
    return figures;
}

// LibreCAD's dxf2pdf over the files in one process; seconds, or a negative value when it did
// not run.
double LibreCadSeconds(const std::vector<fs::path>& files, const fs::path& out) {
    if (files.empty()) return -1;
    fs::create_directories(out);
    std::vector<std::string> command{"env", "QT_QPA_PLATFORM=offscreen", "librecad", "dxf2pdf", "-a", "-t", out.string()};
    for (const fs::path& file : files) command.push_back(file.string());
    const auto start = std::chrono::steady_clock::now();
    const auto result = velmora::testing::RunCommand(command, {.captureErrors = true});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result.exitCode == 0 ? seconds : -1;
}

}  // namespace

int batchCommand(int argc, char** argv) {
    if (argc < 3) return 2;
    const fs::path folder = argv[2];
    std::string to = "pdf";
    fs::path out;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--to") == 0)
            to = argv[i + 1];
        else if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else
            return 2;
    }
    Target target;
    if (out.empty() || !ParseTarget(to, target) || !fs::is_directory(folder)) return 2;

    g_OdaMgr.Init();
    const std::vector<fs::path> files = Drawings(folder);
    ResetPeakMemory();
    const BatchFigures all = ConvertAll(files, target, out / "all");
    const long peakKb = PeakMemoryKb();
    std::string comparison;
    if (target.mode == kCnvCad2Pdf) {
        const std::vector<fs::path> dxf = Drawings(folder, ".dxf");
        const BatchFigures ours = ConvertAll(dxf, target, out / "dxf");
        const double peer = LibreCadSeconds(dxf, out / "librecad");
        const double oursPerS = ours.files / ours.seconds;
        const double peerPerS = peer > 0 ? dxf.size() / peer : 0;
        comparison = ", \"dxf_files\": " + std::to_string(dxf.size()) + ", \"dxf_seconds\": " + JsonNumber(ours.seconds) +
                     ", \"dxf_files_per_s\": " + JsonNumber(oursPerS) +
                     ", \"librecad_seconds\": " + (peer > 0 ? JsonNumber(peer) : "null") +
                     ", \"librecad_files_per_s\": " + (peer > 0 ? JsonNumber(peerPerS) : "null") +
                     ", \"ratio\": " + (peer > 0 ? JsonNumber(oursPerS / peerPerS) : "null");
    }
    std::printf("{\"folder\": %s, \"to\": %s, \"files\": %d, \"failed\": %d, \"seconds\": %s, \"files_per_s\": %s, "
                "\"peak_kb\": %ld%s}\n",
                JsonString(folder.string()).c_str(), JsonString(to).c_str(), all.files, all.failed,
                JsonNumber(all.seconds).c_str(), JsonNumber(all.files / all.seconds).c_str(), peakKb, comparison.c_str());
    g_OdaMgr.Uninit();
    return 0;
}
